export default {
  room: {
    connectionLost: {
      title: 'Connection lost — retrying…',
      remaining: 'Remaining: {time}',
      cancel: 'Leave to lobby',
    },
  },
}
