export default {
  room: {
    accountType: {
      owner: 'Room Owner',
      root: 'Root',
      master: 'Master',
      mastergirl: 'Master (Girl)',
      superadmin: 'Super Admin',
      admin: 'Admin',
      member: 'Member',
      registered: 'Registered',
      user: 'User',
    },
  },
}
