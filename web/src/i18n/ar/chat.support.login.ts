export default {
  support: {
    login: {
      accountSuspendedTitle: 'تم إيقاف الحساب',
      accountSuspendedBody: 'تم تسجيل خروجك. يرجى التواصل مع الدعم.',
      sessionEndedTitle: 'انتهت الجلسة',
      sessionEndedBody: 'تم تسجيل خروجك. حسابك لم يعد متاحاً.',
    },
  },
}
