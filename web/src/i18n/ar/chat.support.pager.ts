export default {
  support: {
    pager: {
      pageOf: 'الصفحة {current} من {total}',
    },
  },
}
