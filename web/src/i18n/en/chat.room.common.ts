export default {
  room: {
    common: {
      cancel: 'Cancel',
      ok: 'OK',
    },
  },
}
