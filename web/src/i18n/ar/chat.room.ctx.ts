export default {
  room: {
    ctx: {
      viewLiked: 'من أعجب بها',
      likeMessage: 'إعجاب',
      removeLiked: 'إزالة الإعجاب',
      clearTextOnlyMe: 'مسح النص (عندي فقط)',
      clearTextForEveryone: 'مسح النص للجميع',
      pauseText: 'إيقاف النص',
      resumeText: 'استئناف النص',
      privateChat: 'محادثة خاصة',
      sendPoints: 'إرسال نقاط',
      voiceCall: 'مكالمة صوتية',
      viewWebcam: 'مشاهدة الكاميرا',
      viewProfile: 'عرض الملف الشخصي',
      ignore: 'تجاهل',
      unignore: 'إلغاء التجاهل',
      adminMenu: 'قائمة الإدارة',
    },
  },
}
