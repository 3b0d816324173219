export default {
  login: {
    vault: {
      saveFailedTitle: 'Save failed',
      saveFailedBody: 'Could not write to the secure vault. Try again.',
      savedTitle: 'Saved',
      savedBody: 'Saved login for "{u}" is ready.',
      updatedTitle: 'Updated',
      updatedBody: 'Saved login for "{u}" has been updated.',
      deleteFailedTitle: 'Delete failed',
      deleteFailedBody: 'Could not update the secure vault. Try again.',
      deletedTitle: 'Deleted',
      deletedBody: 'Saved login for "{u}" was removed.',
      nothingToDeleteTitle: 'Nothing to delete',
      nothingToDeleteBody: 'No saved login for "{u}".',
    },
  },
}
