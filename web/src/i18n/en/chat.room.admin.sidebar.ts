export default {
  room: {
    admin: {
      sidebar: {
        general: 'General',
        manageAccounts: 'Manage accounts',
        roomSettings: 'Room settings',
        bannedUsers: 'Banned users',
        logHistory: 'Log history',
        reports: 'Reports',
      },
    },
  },
}
