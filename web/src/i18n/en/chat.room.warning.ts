export default {
  room: {
    warning: {
      sendTo: 'Send a warning to {user}',
      description: 'Only this user will see the warning.',
      placeholder: 'Write the warning…',
      receivedFrom: 'Warning from {user}',
    },
  },
}
