export default {
  room: {
    kickedAlert: {
      title: 'You have been kicked from the room',
      byPrefix: 'by',
    },
  },
}
