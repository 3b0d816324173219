export default {
  room: {
    toast: {
      camera: 'الكاميرا',
      cameraUnavailable: 'الكاميرا غير متاحة في هذه الغرفة.',
      cameraUnavailableMember: 'الكاميرا غير متاحة في هذه الغرفة للمستخدمين العاديين.',
      cameraPermissionTitle: 'الكاميرا غير متاحة',
      cameraPermissionBody: 'تعذّر الوصول إلى الكاميرا. يرجى التحقق من الأذونات.',
      webcamCooldownBody: 'انتظر قبل البث مرة أخرى. الثواني المتبقية: {n}',
      watchDeclined: 'رُفض طلب المشاهدة',
      watchDeclinedBody: 'رُفض طلبك لمشاهدة هذا البث.',
    },
  },
}
