export default {
  support: {
    login: {
      accountSuspendedTitle: 'Account suspended',
      accountSuspendedBody: 'You have been signed out. Please contact support.',
      sessionEndedTitle: 'Session ended',
      sessionEndedBody: 'You have been signed out. Your account is no longer available.',
    },
  },
}
