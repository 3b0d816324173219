export default {
  room: {
    common: {
      cancel: 'إلغاء',
      ok: 'موافق',
      loading: 'جارٍ التحميل…',
      saving: 'جارٍ الحفظ…',
      send: 'إرسال',
      sending: 'جارٍ الإرسال…',
      confirm: 'تأكيد',
      save: 'حفظ',
      edit: 'تعديل',
      delete: 'حذف',
      add: 'إضافة',
      search: 'بحث',
    },
  },
}
