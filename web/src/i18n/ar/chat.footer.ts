export default {
  footer: {
    users: 'مستخدم',
    rooms: 'غرفة',
  },
}
