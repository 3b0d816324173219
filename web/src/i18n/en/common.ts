export default {
  ok: 'OK',
  close: 'Close',
  cancel: 'Cancel',
}
