export default {
  room: {
    connectionLost: {
      title: 'انقطع الاتصال — جارٍ إعادة المحاولة…',
      remaining: 'المتبقي: {time}',
      cancel: 'العودة إلى الردهة',
    },
  },
}
