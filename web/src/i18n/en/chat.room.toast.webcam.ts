export default {
  room: {
    toast: {
      camera: 'Camera',
      cameraUnavailable: 'Camera is not available in this room.',
      cameraUnavailableMember: 'Camera is not available in this room for regular users.',
      cameraPermissionTitle: 'Camera unavailable',
      cameraPermissionBody: 'Could not access your camera. Please check your permissions.',
      webcamCooldownBody: 'Wait {n}s before broadcasting again.',
      watchDeclined: 'Watch declined',
      watchDeclinedBody: 'Your viewing request was rejected.',
    },
  },
}
