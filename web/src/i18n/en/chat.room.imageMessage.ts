export default {
  room: {
    imageMessage: {
      clickToView: 'Click to view',
    },
  },
}
