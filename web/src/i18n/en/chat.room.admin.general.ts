export default {
  room: {
    admin: {
      general: {
        roomDetails: 'Room details',
        roomName: 'Room name',
        roomOwner: 'Room owner',
        roomCapacity: 'Capacity',
        onlineNow: 'Online now',
        expiry: 'Expiry',
        accountsLimit: 'Accounts limit',
        members: 'Members',
        administrators: 'Administrators',
        superAdmins: 'Super admins',
        masters: 'Masters',
      },
    },
  },
}
