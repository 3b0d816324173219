export default {
  support: {
    buyVipBoost: {
      title: 'ترقية VIP',
      roomLabel: 'الغرفة',
      roomPlaceholder: 'اختر الغرفة',
      noRooms: 'ليست لديك غرف مؤهلة (أو أن جميعها VIP بالفعل).',
      loading: 'جارٍ تحميل غرفك…',
      expiryHint: 'VIP حتى {date}',
      purchase: 'تفعيل VIP الآن',
      success: 'أصبحت غرفتك VIP! ستجد التفاصيل في سجل التذاكر.',
      errorAuth: 'الرجاء تسجيل الدخول مرة أخرى.',
      errorRoom: 'الرجاء اختيار غرفة.',
      errorBalance: 'ليس لديك نقاط كافية.',
      errorRoomNotFound: 'الغرفة غير موجودة.',
      errorNotOwner: 'أنت لا تملك هذه الغرفة.',
      errorAlreadyVip: 'هذه الغرفة VIP بالفعل.',
      errorWrongType: 'لا يمكن شراء هذه الخدمة من هنا.',
      errorInactive: 'هذه الخدمة غير متاحة حاليًا.',
      errorMissing: 'الرجاء تعبئة جميع الحقول.',
      errorGeneric: 'فشلت عملية الشراء. الرجاء المحاولة مرة أخرى.',
    },
  },
}
