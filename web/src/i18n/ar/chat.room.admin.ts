export default {
  room: {
    admin: {
      title: 'إدارة الغرفة',
    },
  },
}
