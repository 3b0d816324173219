export default {
  support: {
    addedServices: {
      detail: {
        showCode: 'Show',
        hideCode: 'Hide',
        revealAuth: 'Sign in again to view the code.',
        revealError: 'Could not reveal the code. Try again.',
        clickToCopy: 'Click to copy',
        copiedTitle: 'Copied',
        copiedBody: 'Code copied to clipboard.',
        copyFailedTitle: 'Copy failed',
        copyFailedBody: 'Could not copy to clipboard.',
      },
    },
  },
}
