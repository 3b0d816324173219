export default {
  support: {
    openTicket: {
      title: 'Open a Support Ticket',
      priority: 'Priority',
      type: 'Type',
      responseTime: 'Response Time',
      open: 'Open',
      openTicketTitle: 'Open a ticket of this type',
      empty: 'No ticket types are available right now.',
      alreadyOpenTitle: 'Open ticket already exists',
      alreadyOpenMessage: 'You already have an open support ticket. Please wait for it to be closed before opening a new one.',
      newTicketTitle: 'Open New {type} Ticket',
      message: 'Your message',
      messagePlaceholder: 'Describe your request…',
      submitTicket: 'Submit Ticket',
      createFailed: 'Error creating ticket. Please try again.',
    },
  },
}
