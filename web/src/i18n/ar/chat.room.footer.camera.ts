export default {
  room: {
    footer: {
      camera: 'الكاميرا',
    },
  },
}
