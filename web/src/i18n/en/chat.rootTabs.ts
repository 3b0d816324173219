export default {
  rootTabs: {
    home: 'Home',
    manageRoom: 'Manage Room',
    rootAccount: 'Root Accounts',
    onlineUsers: 'Online Users',
    bannedUsers: 'Banned Users',
    logHistory: 'Log History',
    changePassword: 'Change Password',
  },
}
