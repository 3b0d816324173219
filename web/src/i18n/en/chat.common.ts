export default {
  common: {
    confirmTitle: 'Confirm',
    deleteImage: 'Are you sure you want to delete this image?',
    setProfileImage: 'Set this image as your profile picture?',
    viewNewTicket: 'Ticket #{id} has been created successfully. Would you like to view it now?',
    deleteRootAccount: 'Are you sure you want to delete this root account?',
  },
}
