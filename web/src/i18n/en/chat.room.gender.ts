export default {
  room: {
    gender: {
      male: 'Male',
      female: 'Female',
    },
  },
}
