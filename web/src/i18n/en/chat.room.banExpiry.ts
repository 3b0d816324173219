export default {
  room: {
    banExpiry: {
      forever: 'Forever',
      expired: 'Expired',
      days: '{n} day | {n} days',
      hours: '{n} hour | {n} hours',
      mins: '{n} min',
    },
  },
}
