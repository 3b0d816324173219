export default {
  room: {
    common: {
      cancel: 'إلغاء',
      ok: 'موافق',
    },
  },
}
