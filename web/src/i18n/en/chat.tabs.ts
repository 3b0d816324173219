export default {
  tabs: {
    rooms: 'Rooms',
    favorites: 'Favourite',
    celebrities: 'Famous',
    root: 'Root',
    support: 'Customer Service',
  },
}
