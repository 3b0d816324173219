export default {
  connection: {
    lostTitle: 'Connection lost',
    lostMessage: 'Trying to reconnect…',
    secondsLeft: '{n} seconds left',
    leaveNow: 'Leave room',
  },
  room: {
    connectionLost: {
      title: 'Connection lost — retrying…',
      remaining: 'Remaining: {time}',
      cancel: 'Leave to lobby',
    },
  },
}
