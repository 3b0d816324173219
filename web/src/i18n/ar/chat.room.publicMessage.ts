export default {
  room: {
    publicMessage: {
      buttonTitle: 'إرسال رسالة عامة',
      buttonTitleNoPerm: 'لا تملك صلاحية إرسال الرسائل العامة',
      modalTitle: 'رسالة عامة',
      modalDescription: 'سيرى كل من في الغرفة هذه الرسالة.',
      placeholder: 'اكتب رسالتك…',
    },
  },
}
