export default {
  room: {
    toast: {
      selectUser: 'Select a user',
      selectUserBody: 'Select a member in the list first.',
      noAnswer: 'No answer',
      noAnswerBody: 'The user did not answer your call.',
      callRejected: 'Call rejected',
      callRejectedBody: 'The user declined your call.',
      userLeft: 'User left',
      userLeftBody: 'The user left the room before answering.',
      callEnded: 'Call ended',
      callEndedBody: 'The call ended because the connection was lost.',
    },
  },
}
