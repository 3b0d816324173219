export default {
  nav: {
    searchPlaceholder: 'عمّ تبحث؟',
  },
}
