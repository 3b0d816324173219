export default {
  root: {
    online: {
      cancel: 'إلغاء',
      ok: 'موافق',
      confirm: 'تأكيد',
    },
  },
}
