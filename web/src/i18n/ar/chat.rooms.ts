export default {
  rooms: {
    loadingAll: 'جارٍ التحميل...',
    loadCountriesFailedTitle: 'تعذر تحميل الدول',
    loadCountriesFailedBody: 'يُرجى التحقق من اتصالك بالإنترنت والمحاولة مرة أخرى.',
    loadRoomsFailedTitle: 'تعذر تحميل الغرف',
    loadRoomsFailedBody: 'يُرجى التحقق من اتصالك بالإنترنت والمحاولة مرة أخرى.',
    vipRooms: 'غرف VIP',
    users: 'المستخدمون:',
    rooms: 'الغرف:',
    hotTooltip: 'غرفة نشطة — 5 هدايا نقاط أو أكثر خلال آخر 10 دقائق',
  },
}
