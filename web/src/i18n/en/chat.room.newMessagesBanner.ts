export default {
  room: {
    newMessagesBanner: {
      one: '1 new message',
      many: '{n} new messages',
    },
  },
}
