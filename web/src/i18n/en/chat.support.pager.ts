export default {
  support: {
    pager: {
      pageOf: 'Page {current} of {total}',
    },
  },
}
