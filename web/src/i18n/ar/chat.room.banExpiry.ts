export default {
  room: {
    banExpiry: {
      forever: 'دائم',
      expired: 'منتهٍ',
      days: 'يوم واحد | الأيام: {n}',
      hours: 'ساعة واحدة | الساعات: {n}',
      mins: 'الدقائق: {n}',
    },
  },
}
