export default {
  room: {
    userItem: {
      likes: 'الإعجابات: {n}',
      typing: 'يكتب…',
      ignored: 'متجاهَل',
      mutedFromChat: 'ممنوع من الكتابة',
      mutedFromPrivate: 'ممنوع من الرسائل الخاصة',
      selfMuted: 'كتم صوت الغرفة',
      broadcastingWebcam: 'يبث الكاميرا',
      mutedFromWebcam: 'ممنوع من الكاميرا',
      speaking: 'يتحدث',
      waitingForMic: 'بانتظار المايك',
      mutedFromMic: 'ممنوع من المايك',
    },
  },
}
