export default {
  root: {
    password: {
      title: 'Change Password',
      currentPassword: 'Current password',
      newPassword: 'New password',
      confirmNewPassword: 'Confirm new password',
      submit: 'Change Password',
    },
  },
}
