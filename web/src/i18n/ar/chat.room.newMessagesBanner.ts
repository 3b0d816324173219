export default {
  room: {
    newMessagesBanner: {
      one: 'رسالة جديدة واحدة',
      many: '{n} رسائل جديدة',
    },
  },
}
