export default {
  room: {
    common: {
      cancel: 'Cancel',
      ok: 'OK',
      confirm: 'Confirm',
      send: 'Send',
    },
  },
}
