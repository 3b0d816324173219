export default {
  room: {
    changePassword: {
      roomCode: 'Room code',
      currentPassword: 'Current password',
      newPassword: 'New password',
      confirmNewPassword: 'Confirm new password',
      save: 'Save',
    },
  },
}
