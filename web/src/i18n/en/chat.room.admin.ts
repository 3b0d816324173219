export default {
  room: {
    admin: {
      title: 'Room Manage',
    },
  },
}
