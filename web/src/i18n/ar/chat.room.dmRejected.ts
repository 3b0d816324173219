export default {
  room: {
    dmRejected: {
      title: 'الرسائل الخاصة مرفوضة',
      body: '{name} لا يقبل الرسائل الخاصة.',
    },
  },
}
