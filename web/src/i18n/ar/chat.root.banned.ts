export default {
  root: {
    banned: {
      title: 'حظر الروت',
      username: 'اسم المستخدم',
      type: 'النوع',
      ipAddress: 'العنوان / الجهاز',
      bannedBy: 'حظره',
      date: 'التاريخ',
      remain: 'المتبقي',
      options: 'خيارات',
      unbanUser: 'رفع الحظر',
      unbanShort: 'رفع الحظر',
      confirmUnban: 'رفع الحظر عن {name}؟',
      empty: 'لا توجد عمليات حظر روت أنشأتها في هذه الغرفة.',
    },
  },
}
