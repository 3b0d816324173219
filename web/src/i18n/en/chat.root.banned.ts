export default {
  root: {
    banned: {
      title: 'Root Bans',
      username: 'Username',
      type: 'Type',
      ipAddress: 'IP / Device',
      bannedBy: 'Banned by',
      date: 'Date',
      remain: 'Remaining',
      options: 'Options',
      unbanUser: 'Unban User',
      unbanShort: 'Unban',
      confirmUnban: 'Unban {name}?',
      empty: 'No root-tier bans created by you in this room.',
    },
  },
}
