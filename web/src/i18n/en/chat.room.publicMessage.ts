export default {
  room: {
    publicMessage: {
      buttonTitle: 'Send a public message',
      buttonTitleNoPerm: 'You do not have permission to send public messages',
      modalTitle: 'Public message',
      modalDescription: 'Everyone in the room will see this message.',
      placeholder: 'Write your message…',
    },
  },
}
