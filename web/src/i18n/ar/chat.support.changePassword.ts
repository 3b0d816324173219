export default {
  support: {
    changePassword: {
      title: 'تغيير كلمة المرور',
      currentPassword: 'كلمة المرور الحالية',
      currentPasswordPlaceholder: 'أدخل كلمة المرور الحالية',
      newPassword: 'كلمة المرور الجديدة',
      newPasswordPlaceholder: '6 أحرف على الأقل',
      confirmNewPassword: 'تأكيد كلمة المرور الجديدة',
      confirmNewPasswordPlaceholder: 'اكتب كلمة المرور الجديدة مرة أخرى',
      submit: 'تغيير كلمة المرور',
      googleTitle: 'تسجيل الدخول عبر Google',
      googleBody: 'هذا الحساب يسجّل الدخول عبر Google، فليست له كلمة مرور تُغيَّر هنا.',
      errorMissingCurrent: 'الرجاء إدخال كلمة المرور الحالية.',
      errorTooShort: 'يجب ألا تقل كلمة المرور الجديدة عن 6 أحرف.',
      errorMismatch: 'كلمتا المرور الجديدتان غير متطابقتين.',
      success: 'تم تغيير كلمة المرور بنجاح. سيُسجَّل خروجك لدواعٍ أمنية.',
      errorWrongCurrent: 'كلمة المرور الحالية غير صحيحة.',
      errorLocked: 'فشلت محاولات كثيرة. حاول مرة أخرى لاحقاً.',
      errorGeneric: 'خطأ أثناء تغيير كلمة المرور. حاول مرة أخرى.',
    },
  },
}
