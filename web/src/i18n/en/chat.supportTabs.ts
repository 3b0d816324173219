export default {
  supportTabs: {
    home: 'Home',
    supportTickets: 'Support Tickets',
    buyService: 'Buy Service',
    ticketHistory: 'Ticket History',
    managePoints: 'Points History',
    profile: 'Registered Names',
    addedServices: 'Added Services',
    changePassword: 'Change Password',
  },
}
