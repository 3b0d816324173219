export default {
  root: {
    password: {
      title: 'تغيير كلمة المرور',
      currentPassword: 'كلمة المرور الحالية',
      newPassword: 'كلمة المرور الجديدة',
      confirmNewPassword: 'تأكيد كلمة المرور الجديدة',
      submit: 'تغيير كلمة المرور',
    },
  },
}
