export default {
  support: {
    buyService: {
      title: 'Buy Service',
      price: 'Price',
      service: 'Service',
      details: 'Details',
      buy: 'Buy',
      points: 'points',
      buyTitle: 'Buy {name}',
      priceLabel: 'Price:',
      yourCurrentBalance: 'Your current balance:',
      balanceAfterPurchase: 'Balance after purchase:',
      insufficientPoints: "You don't have enough points to purchase this service. You need {amount} more points.",
      addMorePoints: 'Add More Points',
      additionalInformation: 'Additional information',
      addDetailsPlaceholder: 'Add any details for this purchase (optional)',
      cancel: 'Cancel',
      purchaseService: 'Purchase Service',
      recordFailed: 'Your points were deducted, but the purchase could not be recorded. Please contact support.',
    },
  },
}
