export default {
  ok: 'OK',
  close: 'Close',
}
