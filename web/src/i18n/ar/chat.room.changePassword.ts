export default {
  room: {
    changePassword: {
      roomCode: 'رمز الغرفة',
      currentPassword: 'كلمة المرور الحالية',
      newPassword: 'كلمة المرور الجديدة',
      confirmNewPassword: 'تأكيد كلمة المرور الجديدة',
      save: 'حفظ',
    },
  },
}
