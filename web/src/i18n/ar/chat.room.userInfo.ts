export default {
  room: {
    userInfo: {
      title: 'معلومات المستخدم',
      username: 'اسم المستخدم',
      country: 'الدولة',
      ipAddress: 'عنوان IP',
      duration: 'المدة في الغرفة',
      seconds: '{n} ث',
      minutes: '{n} د',
      hours: '{n} س',
      daysRemaining: 'الأيام المتبقية: {n}',
    },
  },
}
