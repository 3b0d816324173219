export default {
  room: {
    reports: {
      administrator: 'المسؤول',
      action: 'الإجراء',
      appliedOn: 'طُبّق على',
      date: 'التاريخ',
      noReports: 'لا توجد تقارير بعد.',
    },
  },
}
