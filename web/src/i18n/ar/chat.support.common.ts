export default {
  support: {
    common: {
      view: 'عرض',
    },
  },
}
