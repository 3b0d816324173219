export default {
  room: {
    footer: {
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
    micTimer: {
      free: 'Mic Free',
      unlimited: 'Unlimited',
    },
    toast: {
      micCooldownTitle: 'Slow down',
      micCooldownBody: 'Wait {n}s before taking the mic again.',
      micUnavailable: 'Mic unavailable',
      micUnavailableBody: 'Could not access the mic.',
      micNoMicrophone: 'No microphone was found.',
      micPermissionRefused: 'Permission to use the microphone was refused.',
      micDeviceBusy: 'The microphone is in use by another program.',
    },
  },
}
