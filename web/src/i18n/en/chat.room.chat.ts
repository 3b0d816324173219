export default {
  room: {
    chat: {
      closeConversation: 'Close conversation',
      close: 'Close',
      playVoice: 'Play voice note',
      pauseVoice: 'Pause voice note',
    },
  },
}
