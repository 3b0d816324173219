export default {
  room: {
    textPausedLabel: 'النص متوقف',
  },
}
