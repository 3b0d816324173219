export default {
  root: {
    home: {
      welcome: 'Welcome',
      youHaveControl: ', you now have full control of',
      signOut: 'Sign Out',
      roomName: 'Room name',
      roomOwner: 'Room owner',
      rootAccounts: 'Root accounts',
      onlineUsers: 'Online users',
      roomCapacity: 'Room capacity',
      roomExpiry: 'Room expiry',
      rootExpiry: 'Root expiry',
    },
  },
}
