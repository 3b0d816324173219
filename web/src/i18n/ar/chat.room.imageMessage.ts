export default {
  room: {
    imageMessage: {
      clickToView: 'انقر للعرض',
    },
  },
}
