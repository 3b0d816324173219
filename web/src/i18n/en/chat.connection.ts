export default {
  connection: {
    leftRoomTitle: 'You left the room',
    leftRoomMessage: 'You were removed from the room because the connection dropped',
    lostTitle: 'Connection lost',
    lostMessage: 'Trying to reconnect…',
    secondsLeft: '{n} seconds left',
    leaveNow: 'Leave room',
  },
}
