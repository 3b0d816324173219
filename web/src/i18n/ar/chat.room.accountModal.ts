export default {
  room: {
    accountModal: {
      editTitle: 'تعديل الحساب',
      addTitle: 'إضافة حساب',
      username: 'اسم المستخدم',
      enterUsername: 'أدخل اسم المستخدم',
      password: 'كلمة المرور',
      enterPassword: 'أدخل كلمة المرور',
      type: 'النوع',
      machineLock: 'قفل على أول جهاز يسجل الدخول',
      permissions: 'الصلاحيات',
      limitReached: '(بلغ الحد)',
      notAvailableFor: 'غير متاحة لحسابات {type}',
      noManagePerm: 'لا تملك صلاحية إدارة هذا',
    },
  },
}
