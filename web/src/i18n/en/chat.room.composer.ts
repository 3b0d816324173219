export default {
  room: {
    composer: {
      send: 'Send',
      emoji: 'Emoji',
      image: 'Send a picture',
      voice: 'Record a voice note',
      stopRecording: 'Stop recording',
      removeImage: 'Remove the picture',
      removeVoice: 'Remove the voice note',
    },
  },
}
