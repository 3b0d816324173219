export default {
  room: {
    footer: {
      camera: 'الكاميرا',
      cameraMuted: 'أنت ممنوع من الكاميرا',
    },
  },
}
