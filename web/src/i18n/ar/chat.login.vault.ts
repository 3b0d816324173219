export default {
  login: {
    vault: {
      saveFailedTitle: 'تعذّر الحفظ',
      saveFailedBody: 'تعذّرت الكتابة في الخزنة الآمنة. حاول مرة أخرى.',
      savedTitle: 'تم الحفظ',
      savedBody: 'الدخول المحفوظ للاسم «{u}» جاهز.',
      updatedTitle: 'تم التحديث',
      updatedBody: 'تم تحديث الدخول المحفوظ للاسم «{u}».',
      deleteFailedTitle: 'تعذّر الحذف',
      deleteFailedBody: 'تعذّر تحديث الخزنة الآمنة. حاول مرة أخرى.',
      deletedTitle: 'تم الحذف',
      deletedBody: 'أُزيل الدخول المحفوظ للاسم «{u}».',
      nothingToDeleteTitle: 'لا شيء للحذف',
      nothingToDeleteBody: 'لا يوجد دخول محفوظ للاسم «{u}».',
    },
  },
}
