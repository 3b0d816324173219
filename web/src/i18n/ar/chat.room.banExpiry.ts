export default {
  room: {
    banExpiry: {
      forever: 'دائم',
      expired: 'منتهٍ',
      days: 'الأيام المتبقية: {n}',
      hours: 'الساعات المتبقية: {n}',
      mins: 'الدقائق المتبقية: {n}',
    },
  },
}
