export default {
  support: {
    addedServices: {
      types: {
        room: 'Room',
        vipRoom: 'VIP Room',
        vipName: 'VIP Name',
        root: 'Room Root',
      },
    },
  },
}
