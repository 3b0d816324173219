export default {
  room: {
    mute: {
      title: 'Mute user',
      text: 'Text chat',
      private: 'Private messages',
      voice: 'Voice (mic)',
      webcam: 'Webcam',
      duration: 'Duration',
      minutes15: '15 minutes',
      minutes30: '30 minutes',
      hour1: '1 hour',
      day1: '1 day',
      week1: '1 week',
      month1: '1 month',
      forever: 'Forever',
      confirmMute: 'Mute',
    },
  },
}
