export default {
  room: {
    gender: {
      male: 'ذكر',
      female: 'أنثى',
    },
  },
}
