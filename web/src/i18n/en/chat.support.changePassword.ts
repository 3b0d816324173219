export default {
  support: {
    changePassword: {
      title: 'Change Password',
      currentPassword: 'Current Password',
      currentPasswordPlaceholder: 'Enter your current password',
      newPassword: 'New Password',
      newPasswordPlaceholder: 'At least 6 characters',
      confirmNewPassword: 'Confirm New Password',
      confirmNewPasswordPlaceholder: 'Type the new password again',
      submit: 'Change Password',
      googleTitle: 'Signed in with Google',
      googleBody: 'This account signs in with Google, so it has no password to change here.',
      errorMissingCurrent: 'Please enter your current password.',
      errorTooShort: 'New password must be at least 6 characters.',
      errorMismatch: 'New passwords do not match.',
      success: 'Password changed successfully. You will be logged out for security reasons.',
      errorWrongCurrent: 'Current password is incorrect.',
      errorLocked: 'Too many failed attempts. Try again later.',
      errorGeneric: 'Error changing password. Please try again.',
    },
  },
}
