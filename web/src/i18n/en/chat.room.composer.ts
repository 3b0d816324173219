export default {
  room: {
    chatInput: {
      placeholder: 'Type a message…',
      userLeft: 'This user has left the room',
      mutedFromChat: 'You are muted from the chat',
      mutedFromPrivate: 'You are muted from private messages',
    },
    emojiCategories: {
      smileys: 'Smileys',
      animals: 'Animals',
      food: 'Food',
      activities: 'Activities',
    },
    composer: {
      send: 'Send',
      emoji: 'Emoji',
      image: 'Send a picture',
      voice: 'Record a voice note',
      stopRecording: 'Stop recording',
      removeImage: 'Remove the picture',
      removeVoice: 'Remove the voice note',
    },
    toast: {
      imageSendFailedTitle: 'Image not sent',
      imageSendFailedBody: 'Please try again.',
      imageTooLargeTitle: 'Image too large',
      imageTooLargeBody: 'Please pick a smaller image (max 5 MB).',
      slowDown: 'Slow down',
      slowDownBody: 'Please wait a moment before sending again.',
      invalidImageTitle: 'Not a picture',
      invalidImageBody: 'Please pick an image file.',
      micPermissionTitle: 'Microphone unavailable',
      micPermissionBody: 'Allow the microphone to record a voice note.',
      voiceMaxDurationTitle: 'Voice note stopped',
      voiceMaxDurationBody: 'Voice notes can be up to 2 minutes long.',
    },
  },
}
