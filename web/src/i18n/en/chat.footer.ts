export default {
  footer: {
    users: 'user | users',
    rooms: 'room | rooms',
  },
}
