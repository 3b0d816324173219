export default {
  room: {
    bannedAlert: {
      title: 'You have been banned from the room',
      byPrefix: 'by',
    },
  },
}
