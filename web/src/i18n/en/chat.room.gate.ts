export default {
  room: {
    gate: {
      title: 'Entry request',
      pendingCount: 'Waiting: {n}',
      usernameLabel: 'Name:',
      ipLabel: 'IP:',
      countryLabel: 'Country:',
      wantsToJoin: 'wants to enter the room.',
      reject: 'Reject',
      accept: 'Accept',
    },
  },
}
