export default {
  connection: {
    lostTitle: 'انقطع الاتصال',
    lostMessage: 'جارٍ محاولة إعادة الاتصال…',
    secondsLeft: 'متبقٍّ {n} ثانية',
    leaveNow: 'مغادرة الغرفة',
  },
  room: {
    connectionLost: {
      title: 'انقطع الاتصال — جارٍ إعادة المحاولة…',
      remaining: 'المتبقي: {time}',
      cancel: 'العودة إلى الردهة',
    },
  },
}
