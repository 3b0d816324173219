export default {
  room: {
    gate: {
      title: 'طلب دخول',
      pendingCount: 'بالانتظار: {n}',
      usernameLabel: 'الاسم:',
      ipLabel: 'العنوان:',
      countryLabel: 'الدولة:',
      wantsToJoin: 'يطلب دخول الغرفة.',
      reject: 'رفض',
      accept: 'قبول',
    },
  },
}
