export default {
  room: {
    footer: {
      camera: 'Camera',
    },
  },
}
