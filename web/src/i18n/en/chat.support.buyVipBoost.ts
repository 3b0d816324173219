export default {
  support: {
    buyVipBoost: {
      title: 'VIP Boost',
      roomLabel: 'Room',
      roomPlaceholder: 'Choose a room',
      noRooms: 'You have no eligible rooms (or all are already VIP).',
      loading: 'Loading your rooms…',
      expiryHint: 'VIP until {date}',
      purchase: 'Activate VIP Now',
      success: 'Your room is now VIP! See your ticket history for details.',
      errorAuth: 'Please sign in again.',
      errorRoom: 'Please pick a room.',
      errorBalance: 'You do not have enough points.',
      errorRoomNotFound: 'Room not found.',
      errorNotOwner: 'You do not own this room.',
      errorAlreadyVip: 'This room is already VIP.',
      errorWrongType: 'This service cannot be bought here.',
      errorInactive: 'This service is not available right now.',
      errorMissing: 'Please fill in every field.',
      errorGeneric: 'Purchase failed. Please try again.',
    },
  },
}
