export default {
  support: {
    common: {
      view: 'View',
    },
  },
}
