export default {
  room: {
    admin: {
      accounts: {
        username: 'اسم المستخدم',
        type: 'النوع',
        lock: 'القفل',
        permissions: 'الصلاحيات',
        noAccounts: 'لا توجد حسابات لهذه الغرفة.',
        total: 'المجموع:',
        members: 'الأعضاء',
        admins: 'الادمنية',
        superAdmins: 'السوبر ادمن',
        masters: 'الماستر',
        addTitle: 'إضافة حساب',
        editTitle: 'تعديل الحساب المحدد',
        deleteTitle: 'حذف الحساب المحدد',
      },
    },
  },
}
