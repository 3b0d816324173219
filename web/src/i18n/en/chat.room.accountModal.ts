export default {
  room: {
    accountModal: {
      editTitle: 'Edit Account',
      addTitle: 'Add Account',
      username: 'User name',
      enterUsername: 'Enter a user name',
      password: 'Password',
      enterPassword: 'Enter a password',
      type: 'Type',
      machineLock: 'Lock to the first device that signs in',
      permissions: 'Permissions',
      limitReached: '(Limit reached)',
      notAvailableFor: 'Not available for {type} accounts',
      noManagePerm: "You don't have permission to manage this",
    },
  },
}
