export default {
  room: {
    ctx: {
      viewLiked: 'Who liked it',
      likeMessage: 'Like',
      removeLiked: 'Remove like',
      clearTextOnlyMe: 'Clear text (only me)',
      clearTextForEveryone: 'Clear text for everyone',
      pauseText: 'Pause text',
      resumeText: 'Resume text',
      privateChat: 'Private chat',
      sendPoints: 'Send points',
      voiceCall: 'Voice call',
      viewWebcam: 'View webcam',
      viewProfile: 'View profile',
      ignore: 'Ignore',
      unignore: 'Unignore',
      adminMenu: 'Admin menu',
    },
  },
}
