export default {
  room: {
    toast: {
      selectUser: 'اختر مستخدمًا',
      selectUserBody: 'اختر عضوًا من القائمة أولاً.',
      noAnswer: 'لا يوجد رد',
      noAnswerBody: 'لم يرد المستخدم على مكالمتك.',
      callRejected: 'رُفضت المكالمة',
      callRejectedBody: 'رفض المستخدم مكالمتك.',
      userLeft: 'غادر المستخدم',
      userLeftBody: 'غادر المستخدم الغرفة قبل الرد.',
      callEnded: 'انتهت المكالمة',
      callEndedBody: 'انتهت المكالمة بسبب انقطاع الاتصال.',
    },
  },
}
