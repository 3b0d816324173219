export default {
  room: {
    tabs: {
      all: 'All',
    },
  },
}
