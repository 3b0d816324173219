export default {
  room: {
    ban: {
      title: 'حظر مستخدم',
      ipBan: 'حظر عنوان IP',
      deviceBan: 'حظر الجهاز',
      bothBan: 'حظر العنوان والجهاز معاً',
      duration: 'المدة',
      hour1: 'ساعة واحدة',
      day1: 'يوم واحد',
      week1: 'أسبوع واحد',
      month1: 'شهر واحد',
      forever: 'للأبد',
      rootBan: 'حظر روت (مخفي عن مشرفي الغرفة)',
      confirmBan: 'حظر',
    },
  },
}
