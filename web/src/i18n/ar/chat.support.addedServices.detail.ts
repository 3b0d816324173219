export default {
  support: {
    addedServices: {
      detail: {
        showCode: 'إظهار',
        hideCode: 'إخفاء',
        revealAuth: 'سجّل الدخول مرة أخرى لعرض الرمز.',
        revealError: 'تعذر إظهار الرمز. حاول مرة أخرى.',
        clickToCopy: 'انقر للنسخ',
        copiedTitle: 'تم النسخ',
        copiedBody: 'تم نسخ الرمز إلى الحافظة.',
        copyFailedTitle: 'تعذر النسخ',
        copyFailedBody: 'تعذر النسخ إلى الحافظة.',
      },
    },
  },
}
