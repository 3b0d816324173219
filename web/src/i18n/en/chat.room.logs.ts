export default {
  room: {
    logs: {
      username: 'User name',
      ipAddress: 'IP address',
      location: 'Location',
      loginDate: 'Login date',
      logoutDate: 'Logout date',
      duration: 'Duration',
      noLogs: 'No logs yet.',
      deleteLog: 'Delete log',
      logsCount: 'Logs Count :',
      pageNumber: 'Page Number :',
      previousPage: 'Previous page',
      nextPage: 'Next page',
    },
  },
}
