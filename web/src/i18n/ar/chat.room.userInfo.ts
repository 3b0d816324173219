export default {
  room: {
    userInfo: {
      title: 'معلومات المستخدم',
      username: 'اسم المستخدم',
      country: 'الدولة',
      ipAddress: 'عنوان IP',
      duration: 'المدة في الغرفة',
      seconds: 'ثانية واحدة | الثواني: {n}',
      minutes: 'دقيقة واحدة | الدقائق: {n}',
      hours: 'ساعة واحدة | الساعات: {n}',
      daysRemaining: 'يتبقى يوم واحد | الأيام المتبقية: {n}',
    },
  },
}
