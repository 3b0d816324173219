export default {
  room: {
    composer: {
      send: 'إرسال',
      emoji: 'رموز تعبيرية',
      image: 'إرسال صورة',
      voice: 'تسجيل رسالة صوتية',
      stopRecording: 'إيقاف التسجيل',
      removeImage: 'إزالة الصورة',
      removeVoice: 'إزالة الرسالة الصوتية',
    },
  },
}
