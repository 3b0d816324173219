export default {
  rooms: {
    loadingAll: 'Loading...',
    loadCountriesFailedTitle: 'Could not load countries',
    loadCountriesFailedBody: 'Please check your connection and try again.',
    loadRoomsFailedTitle: 'Could not load rooms',
    loadRoomsFailedBody: 'Please check your connection and try again.',
    vipRooms: 'VIP Rooms',
    users: 'user | users',
    rooms: 'room | rooms',
    hotTooltip: 'Active room — 5+ point gifts in the last 10 minutes',
  },
}
