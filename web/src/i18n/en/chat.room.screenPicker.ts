export default {
  room: {
    screenPicker: {
      title: 'Share your screen',
      entireScreens: 'Entire screens',
      appWindows: 'Application windows',
      loading: 'Loading sources…',
      noScreenSources: 'No screen sources detected. Make sure no other app is blocking screen capture.',
      retry: 'Retry',
      noneAvailable: 'No {type} available.',
      screens: 'screens',
      windows: 'windows',
      cancel: 'Cancel',
      refresh: 'Refresh',
    },
  },
}
