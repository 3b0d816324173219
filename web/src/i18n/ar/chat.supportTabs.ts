export default {
  supportTabs: {
    home: 'الرئيسية',
    supportTickets: 'تذاكر الدعم',
    buyService: 'شراء خدمة',
    ticketHistory: 'سجل التذاكر',
    managePoints: 'سجل النقاط',
    profile: 'الأسماء المسجلة',
    addedServices: 'الخدمات المضافة',
    changePassword: 'تغيير كلمة المرور',
  },
}
