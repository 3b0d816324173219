export default {
  room: {
    userInfo: {
      title: 'User information',
      username: 'User name',
      country: 'Country',
      ipAddress: 'IP address',
      duration: 'Time in the room',
      seconds: '1 second | {n} seconds',
      minutes: '1 minute | {n} minutes',
      hours: '1 hour | {n} hours',
      daysRemaining: '1 day remaining | {n} days remaining',
    },
  },
}
