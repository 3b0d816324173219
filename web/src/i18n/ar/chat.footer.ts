export default {
  footer: {
    users: 'المستخدمون:',
    rooms: 'الغرف:',
  },
}
