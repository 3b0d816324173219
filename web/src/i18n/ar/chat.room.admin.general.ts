export default {
  room: {
    admin: {
      general: {
        roomDetails: 'تفاصيل الغرفة',
        roomName: 'اسم الغرفة',
        roomOwner: 'مالك الغرفة',
        roomCapacity: 'السعة',
        onlineNow: 'المتصلون الآن',
        expiry: 'الانتهاء',
        accountsLimit: 'حدود الحسابات',
        members: 'الأعضاء',
        administrators: 'الادمنية',
        superAdmins: 'السوبر ادمن',
        masters: 'الماستر',
      },
    },
  },
}
