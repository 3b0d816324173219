export default {
  root: {
    online: {
      cancel: 'Cancel',
      ok: 'OK',
      confirm: 'Confirm',
    },
  },
}
