export default {
  room: {
    notify: {
      muteChan: {
        text: 'text',
        voice: 'voice',
        private: 'private',
        webcam: 'webcam',
      },
      muteDur: {
        forever: 'forever',
        minutes: 'for 1 minute | for {n} minutes',
        hours: 'for 1 hour | for {n} hours',
        days: 'for 1 day | for {n} days',
        weeks: 'for 1 week | for {n} weeks',
        months: 'for 1 month | for {n} months',
      },
    },
  },
}
