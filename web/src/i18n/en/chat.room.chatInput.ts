export default {
  room: {
    chatInput: {
      placeholder: 'Type a message…',
      userLeft: 'This user has left the room',
      mutedFromChat: 'You are muted from the chat',
      mutedFromPrivate: 'You are muted from private messages',
    },
  },
}
