export default {
  room: {
    chatInput: {
      placeholder: 'اكتب رسالة…',
      userLeft: 'غادر هذا المستخدم الغرفة',
      mutedFromChat: 'أنت ممنوع من الكتابة في الدردشة',
      mutedFromPrivate: 'أنت ممنوع من الرسائل الخاصة',
    },
    emojiCategories: {
      smileys: 'وجوه',
      animals: 'حيوانات',
      food: 'طعام',
      activities: 'أنشطة',
    },
    composer: {
      send: 'إرسال',
      emoji: 'رموز تعبيرية',
      image: 'إرسال صورة',
      voice: 'تسجيل رسالة صوتية',
      stopRecording: 'إيقاف التسجيل',
      removeImage: 'إزالة الصورة',
      removeVoice: 'إزالة الرسالة الصوتية',
    },
    toast: {
      imageSendFailedTitle: 'لم تُرسل الصورة',
      imageSendFailedBody: 'يرجى المحاولة مرة أخرى.',
      imageTooLargeTitle: 'الصورة كبيرة جداً',
      imageTooLargeBody: 'يرجى اختيار صورة أصغر (الحد الأقصى 5 ميغابايت).',
      slowDown: 'تمهّل',
      slowDownBody: 'يرجى الانتظار قليلاً قبل الإرسال مرة أخرى.',
      invalidImageTitle: 'ليست صورة',
      invalidImageBody: 'يرجى اختيار ملف صورة.',
      micPermissionTitle: 'الميكروفون غير متاح',
      micPermissionBody: 'اسمح باستخدام الميكروفون لتسجيل رسالة صوتية.',
      voiceMaxDurationTitle: 'توقف تسجيل الرسالة الصوتية',
      voiceMaxDurationBody: 'يمكن أن تصل مدة الرسالة الصوتية إلى دقيقتين.',
    },
  },
}
