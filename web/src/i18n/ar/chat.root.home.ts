export default {
  root: {
    home: {
      welcome: 'أهلاً',
      youHaveControl: '، لديك الآن التحكم الكامل في',
      signOut: 'تسجيل الخروج',
      roomName: 'اسم الغرفة',
      roomOwner: 'مالك الغرفة',
      rootAccounts: 'حسابات الروت',
      onlineUsers: 'المتصلون الآن',
      roomCapacity: 'سعة الغرفة',
      roomExpiry: 'انتهاء الغرفة',
      rootExpiry: 'انتهاء الروت',
    },
  },
}
