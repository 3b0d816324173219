export default {
  root: {
    log: {
      action: {
        add_root: 'إضافة روت',
        edit_root: 'تعديل روت',
        delete_root: 'حذف روت',
        ban_user: 'حظر مستخدم',
        unban_user: 'رفع حظر مستخدم',
      },
    },
  },
}
