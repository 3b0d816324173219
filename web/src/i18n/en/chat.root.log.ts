export default {
  root: {
    log: {
      title: 'Family Event Log',
      adminName: 'Admin',
      logTitle: 'Action',
      user: 'User',
      dateTime: 'Date & Time',
      empty: 'No events yet.',
      pageInfo: 'Page {page} of {total}',
      clear: 'Clear Log',
      clearConfirm: 'Are you sure you want to permanently clear the entire family event log? This cannot be undone.',
      clearSuccess: 'Event log cleared.',
      clearFailed: 'Could not clear the event log.',
    },
  },
}
