export default {
  room: {
    newMessagesBanner: {
      one: 'رسالة جديدة واحدة',
      many: 'رسائل جديدة: {n}',
    },
  },
}
