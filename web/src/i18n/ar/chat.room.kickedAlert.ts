export default {
  room: {
    kickedAlert: {
      title: 'تم طردك من الغرفة',
      byPrefix: 'بواسطة',
    },
  },
}
