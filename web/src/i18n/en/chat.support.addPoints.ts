export default {
  support: {
    addPoints: {
      title: 'Add Points',
      amountOfPoints: 'Amount of points',
      enterAmount: 'Enter amount',
      paymentMethod: 'Payment method',
      creditCard: 'Credit Card',
      paypal: 'PayPal',
      bankTransfer: 'Bank Transfer',
      boostTarget: 'Boost a registered name',
      boostNone: 'No profile boost',
      cancel: 'Cancel',
      purchasePoints: 'Purchase Points',
    },
  },
}
