export default {
  room: {
    admin: {
      title: 'Room administration',
      sidebar: {
        roomSettings: 'Room settings',
      },
    },
  },
}
