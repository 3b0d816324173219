export default {
  room: {
    ban: {
      title: 'Ban user',
      ipBan: 'IP Ban',
      deviceBan: 'Device Ban (Machine)',
      bothBan: 'Both IP + Device',
      duration: 'Duration',
      hour1: '1 hour',
      day1: '1 day',
      week1: '1 week',
      month1: '1 month',
      forever: 'Forever',
      rootBan: 'Root Ban (hidden from in-room admins)',
      confirmBan: 'Ban',
    },
  },
}
