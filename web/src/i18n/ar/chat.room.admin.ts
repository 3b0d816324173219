export default {
  room: {
    admin: {
      title: 'إدارة الغرفة',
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
