export default {
  room: {
    kickedAlert: {
      title: 'تم طردك من الغرفة',
      byPrefix: 'بواسطة',
    },
    bannedAlert: {
      title: 'تم حظرك من الغرفة',
      byPrefix: 'بواسطة',
    },
  },
}
