export default {
  connection: {
    leftRoomTitle: 'غادرت الغرفة',
    leftRoomMessage: 'أُخرجت من الغرفة بسبب انقطاع الاتصال',
    lostTitle: 'انقطع الاتصال',
    lostMessage: 'جارٍ محاولة إعادة الاتصال…',
    secondsLeft: 'متبقٍّ {n} ثانية',
    leaveNow: 'مغادرة الغرفة',
  },
}
