export default {
  ok: 'حسناً',
  close: 'إغلاق',
  cancel: 'إلغاء',
}
