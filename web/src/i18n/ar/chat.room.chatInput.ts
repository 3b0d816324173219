export default {
  room: {
    chatInput: {
      placeholder: 'اكتب رسالة…',
      userLeft: 'غادر هذا المستخدم الغرفة',
      mutedFromChat: 'أنت ممنوع من الكتابة في الدردشة',
      mutedFromPrivate: 'أنت ممنوع من الرسائل الخاصة',
    },
  },
}
