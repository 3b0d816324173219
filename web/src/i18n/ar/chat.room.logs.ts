export default {
  room: {
    logs: {
      username: 'اسم المستخدم',
      ipAddress: 'عنوان IP',
      location: 'الموقع',
      loginDate: 'تاريخ الدخول',
      logoutDate: 'تاريخ الخروج',
      duration: 'المدة',
      noLogs: 'لا توجد سجلات بعد.',
      deleteLog: 'حذف السجل',
      logsCount: 'عدد السجلات :',
      pageNumber: 'رقم الصفحة :',
      previousPage: 'الصفحة السابقة',
      nextPage: 'الصفحة التالية',
    },
  },
}
