export default {
  notify: {
    success: 'تم بنجاح',
    error: 'خطأ',
    required: 'مطلوب',
    notice: 'تنبيه',
  },
}
