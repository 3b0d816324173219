export default {
  room: {
    chat: {
      closeConversation: 'إغلاق المحادثة',
      close: 'إغلاق',
      playVoice: 'تشغيل الرسالة الصوتية',
      pauseVoice: 'إيقاف الرسالة الصوتية مؤقتاً',
    },
  },
}
