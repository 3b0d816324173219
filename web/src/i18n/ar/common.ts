export default {
  ok: 'حسناً',
  close: 'إغلاق',
}
