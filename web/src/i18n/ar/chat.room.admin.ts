export default {
  room: {
    admin: {
      title: 'إدارة الغرفة',
      sidebar: {
        roomSettings: 'إعدادات الغرفة',
      },
    },
  },
}
