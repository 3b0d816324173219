export default {
  support: {
    addedServices: {
      title: 'Added Services',
      loading: 'Loading your services...',
      empty: "You don't have any added services yet.",
      serviceName: 'Service Name',
      serviceType: 'Service Type',
      expiry: 'Expiry',
      viewColumn: 'View',
    },
  },
}
