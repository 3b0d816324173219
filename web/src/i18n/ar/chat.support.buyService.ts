export default {
  support: {
    buyService: {
      title: 'شراء خدمة',
      price: 'السعر',
      service: 'الخدمة',
      details: 'التفاصيل',
      buy: 'شراء',
      points: 'نقطة',
      buyTitle: 'شراء {name}',
      priceLabel: 'السعر:',
      yourCurrentBalance: 'رصيدك الحالي:',
      balanceAfterPurchase: 'الرصيد بعد الشراء:',
      insufficientPoints: 'ليس لديك نقاط كافية لشراء هذه الخدمة. النقاط الإضافية المطلوبة: {amount}',
      addMorePoints: 'إضافة نقاط',
      additionalInformation: 'معلومات إضافية',
      addDetailsPlaceholder: 'أضف أي تفاصيل لهذا الشراء (اختياري)',
      cancel: 'إلغاء',
      purchaseService: 'شراء الخدمة',
      recordFailed: 'خُصمت نقاطك، لكن تعذر تسجيل عملية الشراء. الرجاء التواصل مع الدعم.',
    },
  },
}
