export default {
  room: {
    viewLiked: {
      title: 'المعجبون بها: {n}',
      empty: 'لم يعجب أحد بهذه الرسالة بعد.',
    },
  },
}
