export default {
  connection: {
    leftRoomTitle: 'غادرت الغرفة',
    leftRoomMessage: 'أُخرجت من الغرفة بسبب انقطاع الاتصال',
  },
}
