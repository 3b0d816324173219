export default {
  room: {
    textPausedLabel: 'Text Paused',
  },
}
