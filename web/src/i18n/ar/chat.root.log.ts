export default {
  root: {
    log: {
      title: 'سجل أحداث العائلة',
      adminName: 'المشرف',
      logTitle: 'الإجراء',
      user: 'المستخدم',
      dateTime: 'التاريخ والوقت',
      empty: 'لا توجد أحداث بعد.',
      pageInfo: 'الصفحة {page} من {total}',
      clear: 'مسح السجل',
      clearConfirm: 'هل أنت متأكد من مسح سجل أحداث العائلة بالكامل نهائياً؟ لا يمكن التراجع عن ذلك.',
      clearSuccess: 'تم مسح سجل الأحداث.',
      clearFailed: 'تعذر مسح سجل الأحداث.',
    },
  },
}
