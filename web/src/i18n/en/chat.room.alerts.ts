export default {
  room: {
    kickedAlert: {
      title: 'You have been kicked from the room',
      byPrefix: 'by',
    },
    bannedAlert: {
      title: 'You have been banned from the room',
      byPrefix: 'by',
    },
  },
}
