export default {
  support: {
    addedServices: {
      types: {
        room: 'غرفة',
        vipRoom: 'غرفة VIP',
        vipName: 'اسم VIP',
        root: 'روت الغرفة',
      },
    },
  },
}
