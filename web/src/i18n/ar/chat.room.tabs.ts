export default {
  room: {
    tabs: {
      all: 'الكل',
    },
  },
}
