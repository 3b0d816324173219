export default {
  rootTabs: {
    home: 'الرئيسية',
    manageRoom: 'إدارة الغرفة',
    rootAccount: 'حسابات الروت',
    onlineUsers: 'المتصلون الآن',
    bannedUsers: 'المحظورون',
    logHistory: 'سجل الأحداث',
    changePassword: 'تغيير كلمة المرور',
  },
}
