export default {
  room: {
    me: {
      label: 'أنا',
      myProfile: 'ملفي الشخصي',
      settings: 'الإعدادات',
      changePassword: 'تغيير كلمة المرور',
      quickSettings: 'إعدادات سريعة',
      language: 'اللغة',
      status: 'الحالة',
      statuses: {
        available: 'متاح',
        busy: 'مشغول',
        away: 'بعيد',
        phone: 'على الهاتف',
        eating: 'يأكل',
        sleeping: 'نائم',
      },
      comingSoon: 'قريباً',
    },
  },
}
