export default {
  room: {
    admin: {
      accounts: {
        username: 'User name',
        type: 'Type',
        lock: 'Lock',
        permissions: 'Permissions',
        noAccounts: 'No accounts found for this room.',
        total: 'Total:',
        members: 'Members',
        admins: 'Admins',
        superAdmins: 'Super admins',
        masters: 'Masters',
        addTitle: 'Add an account',
        editTitle: 'Edit the selected account',
        deleteTitle: 'Delete the selected account',
      },
    },
  },
}
