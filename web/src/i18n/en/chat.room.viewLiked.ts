export default {
  room: {
    viewLiked: {
      title: 'Liked by ({n})',
      empty: 'Nobody has liked this message yet.',
    },
  },
}
