export default {
  common: {
    confirmTitle: 'تأكيد',
    deleteImage: 'هل أنت متأكد من حذف هذه الصورة؟',
    setProfileImage: 'هل تريد تعيين هذه الصورة صورةً لملفك الشخصي؟',
    viewNewTicket: 'تم إنشاء التذكرة بنجاح. رقم التذكرة: #{id}. هل تريد عرضها الآن؟',
    deleteRootAccount: 'هل أنت متأكد من حذف حساب الروت هذا؟',
  },
}
