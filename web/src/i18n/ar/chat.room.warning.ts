export default {
  room: {
    warning: {
      sendTo: 'إرسال تحذير إلى {user}',
      description: 'لن يرى التحذير سوى هذا المستخدم.',
      placeholder: 'اكتب التحذير…',
      receivedFrom: 'تحذير من {user}',
    },
  },
}
