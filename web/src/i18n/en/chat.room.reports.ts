export default {
  room: {
    reports: {
      administrator: 'Administrator',
      action: 'Action',
      appliedOn: 'Applied on',
      date: 'Date',
      noReports: 'No reports yet.',
    },
  },
}
