export default {
  room: {
    footer: {
      talk: 'تحدث',
      mute: 'كتم',
      talkTitleTake: 'أخذ المايك / الانضمام إلى الدور',
      talkTitleRelease: 'ترك المايك',
      talkTitleQueued: 'إلغاء طلبي (الترتيب {n})',
      talkTitleMuted: 'أنت ممنوع من الصوت',
      talkTitleInCall: 'أنهِ المكالمة لأخذ المايك',
      muteUnmute: 'إلغاء كتم صوت الغرفة',
      muteMute: 'كتم صوت الغرفة',
      muteCallLocked: 'مقفل: مكتوم بسبب مكالمة جارية',
    },
    micTimer: {
      free: 'المايك متاح',
      unlimited: 'غير محدود',
    },
    toast: {
      micCooldownTitle: 'تمهّل',
      micCooldownBody: 'انتظر {n} ث قبل أخذ المايك مرة أخرى.',
      micUnavailable: 'المايك غير متاح',
      micUnavailableBody: 'تعذّر الوصول إلى المايك.',
      micNoMicrophone: 'لم يُعثر على مايك.',
      micPermissionRefused: 'رُفض الإذن باستخدام المايك.',
      micDeviceBusy: 'المايك مستخدم من برنامج آخر.',
    },
  },
}
