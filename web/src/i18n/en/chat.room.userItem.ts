export default {
  room: {
    userItem: {
      likes: '{n} likes',
      typing: 'Typing…',
      ignored: 'Ignored',
      mutedFromChat: 'Muted from chat',
      mutedFromPrivate: 'Muted from private messages',
      selfMuted: 'Muted the room audio',
      broadcastingWebcam: 'Broadcasting webcam',
      mutedFromWebcam: 'Muted from webcam',
      speaking: 'Speaking',
      waitingForMic: 'Waiting for the mic',
      mutedFromMic: 'Muted from the mic',
    },
  },
}
