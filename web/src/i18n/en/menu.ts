export default {
  title: 'Menu',
  language: 'Language',
  refresh: 'Refresh',
  refreshCooldown: 'Refresh ({sec}s)',
}
