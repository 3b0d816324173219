export default {
  room: {
    footer: {
      camera: 'Camera',
      cameraMuted: 'You are muted from webcam',
    },
  },
}
