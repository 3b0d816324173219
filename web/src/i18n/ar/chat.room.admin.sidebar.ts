export default {
  room: {
    admin: {
      sidebar: {
        general: 'عام',
        manageAccounts: 'إدارة الحسابات',
        roomSettings: 'إعدادات الغرفة',
        bannedUsers: 'المحظورون',
        logHistory: 'سجل الدخول',
        reports: 'التقارير',
      },
    },
  },
}
