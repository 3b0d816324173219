export default {
  support: {
    openTicket: {
      title: 'فتح تذكرة دعم',
      priority: 'الأولوية',
      type: 'النوع',
      responseTime: 'مدة الرد',
      open: 'فتح',
      openTicketTitle: 'فتح تذكرة من هذا النوع',
      empty: 'لا توجد أنواع تذاكر متاحة حاليًا.',
      alreadyOpenTitle: 'توجد تذكرة مفتوحة',
      alreadyOpenMessage: 'لديك تذكرة دعم مفتوحة بالفعل. الرجاء الانتظار حتى تُغلق قبل فتح تذكرة جديدة.',
      newTicketTitle: 'فتح تذكرة جديدة: {type}',
      message: 'رسالتك',
      messagePlaceholder: 'اشرح طلبك…',
      submitTicket: 'إرسال التذكرة',
      createFailed: 'خطأ في إنشاء التذكرة. الرجاء المحاولة مرة أخرى.',
    },
  },
}
