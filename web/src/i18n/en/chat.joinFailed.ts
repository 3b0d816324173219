export default {
  joinFailed: {
    title: 'Could not join the room',
    usernameTaken: 'This name is already in use in this room. Please choose another name.',
    roomNotFound: 'Room not found.',
    roomCapacity: 'This room is full. Try again later.',
    roomExpired: 'This room has expired.',
    roomLocked: 'This room is locked.',
    gateRejected: 'An admin rejected your entry request.',
    gateTimeout: 'Entry request timed out.',
    gateNoAdmins: 'No admin available to approve entry. Try again later.',
    generic: 'Could not join the room. Please try again.',
    close: 'Close',
  },
}
