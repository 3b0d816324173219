export default {
  room: {
    screenPicker: {
      title: 'مشاركة الشاشة',
      entireScreens: 'الشاشات كاملة',
      appWindows: 'نوافذ التطبيقات',
      loading: 'جارٍ تحميل المصادر…',
      noScreenSources: 'لم يُعثر على مصادر للشاشة. تأكد من أن أي تطبيق آخر لا يمنع التقاط الشاشة.',
      retry: 'إعادة المحاولة',
      noneAvailable: 'لا توجد {type} متاحة.',
      screens: 'شاشات',
      windows: 'نوافذ',
      cancel: 'إلغاء',
      refresh: 'تحديث',
    },
  },
}
