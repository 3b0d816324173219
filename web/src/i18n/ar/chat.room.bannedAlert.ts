export default {
  room: {
    bannedAlert: {
      title: 'تم حظرك من الغرفة',
      byPrefix: 'بواسطة',
    },
  },
}
