export default {
  room: {
    accountType: {
      owner: 'مالك الغرفة',
      root: 'روت',
      master: 'ماستر',
      mastergirl: 'ماسترة',
      superadmin: 'سوبر ادمن',
      admin: 'ادمن',
      member: 'عضو',
      registered: 'مسجّل',
      user: 'مستخدم',
    },
  },
}
