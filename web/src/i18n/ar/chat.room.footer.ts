export default {
  room: {
    footer: {
      cameraMuted: 'أنت ممنوع من الكاميرا',
      talk: 'تحدث',
      mute: 'كتم',
      talkTitleTake: 'أخذ المايك / الانضمام إلى الدور',
      talkTitleRelease: 'ترك المايك',
      talkTitleQueued: 'إلغاء طلبي (ترتيبي في الدور: {n})',
      talkTitleMuted: 'أنت ممنوع من الصوت',
      talkTitleInCall: 'أنهِ المكالمة لأخذ المايك',
      muteUnmute: 'إلغاء كتم صوت الغرفة',
      muteMute: 'كتم صوت الغرفة',
      muteCallLocked: 'مقفل: مكتوم بسبب مكالمة جارية',
    },
  },
}
