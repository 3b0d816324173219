export default {
  room: {
    viewLiked: {
      title: 'أعجب بها ({n})',
      empty: 'لم يعجب أحد بهذه الرسالة بعد.',
    },
  },
}
