export default {
  room: {
    mute: {
      title: 'كتم مستخدم',
      text: 'الدردشة النصية',
      private: 'الرسائل الخاصة',
      voice: 'الصوت (المايك)',
      webcam: 'الكاميرا',
      duration: 'المدة',
      minutes15: 'ربع ساعة',
      minutes30: 'نصف ساعة',
      hour1: 'ساعة واحدة',
      day1: 'يوم واحد',
      week1: 'أسبوع واحد',
      month1: 'شهر واحد',
      forever: 'للأبد',
      confirmMute: 'كتم',
    },
  },
}
