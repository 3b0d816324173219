export default {
  support: {
    addedServices: {
      title: 'الخدمات المضافة',
      loading: 'جارٍ تحميل خدماتك...',
      empty: 'ليست لديك أي خدمات مضافة بعد.',
      serviceName: 'اسم الخدمة',
      serviceType: 'نوع الخدمة',
      expiry: 'تاريخ الانتهاء',
      viewColumn: 'عرض',
    },
  },
}
