export default {
  room: {
    banned: {
      country: 'الدولة',
      bannedBy: 'حظره',
      date: 'التاريخ',
      remain: 'المتبقي',
      selectCountry: '— اختر دولة لحظرها —',
      addCountryBan: 'حظر دولة',
      noEntries: 'لا توجد إدخالات بعد.',
      bannedPcs: 'الأجهزة المحظورة',
      bannedIps: 'العناوين المحظورة',
      countries: 'الدول',
    },
  },
}
