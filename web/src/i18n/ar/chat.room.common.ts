export default {
  room: {
    common: {
      cancel: 'إلغاء',
      ok: 'موافق',
      confirm: 'تأكيد',
      send: 'إرسال',
    },
  },
}
