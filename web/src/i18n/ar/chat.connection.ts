export default {
  connection: {
    leftRoomTitle: 'غادرت الغرفة',
    leftRoomMessage: 'أُخرجت من الغرفة بسبب انقطاع الاتصال',
    lostTitle: 'انقطع الاتصال',
    lostMessage: 'جارٍ محاولة إعادة الاتصال…',
    secondsLeft: 'الثواني المتبقية: {n}',
    leaveNow: 'مغادرة الغرفة',
  },
}
