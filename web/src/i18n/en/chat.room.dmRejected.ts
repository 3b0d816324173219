export default {
  room: {
    dmRejected: {
      title: 'Private messages refused',
      body: '{name} does not accept private messages.',
    },
  },
}
