export default {
  room: {
    me: {
      label: 'Me',
      myProfile: 'My profile',
      settings: 'Settings',
      changePassword: 'Change password',
      quickSettings: 'Quick Settings',
      language: 'Language',
      status: 'Status',
      statuses: {
        available: 'Available',
        busy: 'Busy',
        away: 'Away',
        phone: 'On the phone',
        eating: 'Eating',
        sleeping: 'Sleeping',
      },
      comingSoon: 'Coming soon',
    },
  },
}
