export default {
  title: 'القائمة',
  language: 'اللغة',
  refresh: 'تحديث',
  refreshCooldown: 'تحديث ({sec} ث)',
}
