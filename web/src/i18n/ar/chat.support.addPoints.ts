export default {
  support: {
    addPoints: {
      title: 'إضافة نقاط',
      amountOfPoints: 'عدد النقاط',
      enterAmount: 'أدخل العدد',
      paymentMethod: 'طريقة الدفع',
      creditCard: 'بطاقة ائتمان',
      paypal: 'باي بال',
      bankTransfer: 'تحويل بنكي',
      boostTarget: 'ترقية اسم مسجّل',
      boostNone: 'بدون ترقية',
      cancel: 'إلغاء',
      purchasePoints: 'شراء النقاط',
    },
  },
}
