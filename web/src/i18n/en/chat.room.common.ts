export default {
  room: {
    common: {
      cancel: 'Cancel',
      ok: 'OK',
      loading: 'Loading…',
      saving: 'Saving…',
      send: 'Send',
      sending: 'Sending…',
      confirm: 'Confirm',
      save: 'Save',
      edit: 'Edit',
      delete: 'Delete',
      add: 'Add',
      search: 'Search',
    },
  },
}
