export default {
  room: {
    footer: {
      cameraMuted: 'You are muted from webcam',
      talk: 'Talk',
      mute: 'Mute',
      talkTitleTake: 'Take the mic / join the queue',
      talkTitleRelease: 'Release the mic',
      talkTitleQueued: 'Cancel my request (position {n})',
      talkTitleMuted: 'You are muted from voice',
      talkTitleInCall: 'End the call to take the mic',
      muteUnmute: 'Unmute room audio',
      muteMute: 'Mute room audio',
      muteCallLocked: 'Locked: muted by active call',
    },
  },
}
