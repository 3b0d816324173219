/*
 * The Arabic texts that carry a count, each as it was read and found right for the counts 1, 2, 3, 11 and 100.
 *
 * Arabic nouns agree with the number before them ("3 غرف", "11 غرفة", "100 غرفة"), and the catalogue keeps one
 * Arabic form for every count, so a counted Arabic text names what it counts in a label before the number
 * ("الغرف: {n}"), or uses an abbreviation that agrees with every number ("{n} ث"). A word with no placeholder
 * stands beside a number in the view; ending in a colon, it is put before the number (shell/countWord.ts).
 *
 * countedArabic.test.ts holds this list to the catalogue: a new text with a count, or a changed one, fails until
 * it is read with those five counts and written here, one line per key.
 */
export const REVIEWED_COUNTED_TEXTS: Readonly<Record<string, string>> = {
  'chat.connection.secondsLeft': 'الثواني المتبقية: {n}',
  'chat.footer.users': 'المستخدمون:',
  'chat.footer.rooms': 'الغرف:',
  'chat.room.cameraModal.cameraN': 'كاميرا {n}',
  'chat.room.cameraModal.viewers': 'المشاهدون الآن: {n}',
  'chat.room.footer.talkTitleQueued': 'إلغاء طلبي (ترتيبي في الدور: {n})',
  'chat.room.gate.pendingCount': 'بالانتظار: {n}',
  'chat.room.newMessagesBanner.many': 'رسائل جديدة: {n}',
  'chat.room.notify.muteDur.minutes': 'المدة بالدقائق: {n}',
  'chat.room.notify.muteDur.hours': 'المدة بالساعات: {n}',
  'chat.room.notify.muteDur.days': 'المدة بالأيام: {n}',
  'chat.room.notify.muteDur.weeks': 'المدة بالأسابيع: {n}',
  'chat.room.notify.muteDur.months': 'المدة بالأشهر: {n}',
  'chat.room.notify.pointsTransferUnit': 'نقاطاً، عددها:',
  'chat.room.sendPointsModal.purchaseSuccessBody': 'النقاط المضافة إلى رصيدك: {amount}.',
  'chat.room.toast.pointsSentBody': 'أرسلت نقاطًا إلى {user}، عددها: {amount}.',
  'chat.room.toast.pointsReceivedBody': 'نقاط من {from}، عددها: {amount}. «{note}»',
  'chat.room.toast.pointsReceivedBodyPlain': 'أُضيفت إلى رصيدك نقاط من {from}، عددها: {amount}.',
  'chat.room.toast.micCooldownBody': 'انتظر قبل أخذ المايك مرة أخرى. الثواني المتبقية: {n}',
  'chat.room.toast.webcamCooldownBody': 'انتظر قبل البث مرة أخرى. الثواني المتبقية: {n}',
  'chat.room.userInfo.seconds': '{n} ث',
  'chat.room.userInfo.minutes': '{n} د',
  'chat.room.userInfo.hours': '{n} س',
  'chat.room.userItem.likes': 'الإعجابات: {n}',
  'chat.room.viewLiked.title': 'المعجبون بها: {n}',
  'chat.room.vipProfile.photoLimitBody': 'الحد الأقصى لعدد الصور: {max}. احذف صورة أولًا لترفع أخرى.',
  'chat.room.vipProfile.photoCount': 'الصور: {n} من {max}',
  'chat.root.account.limitReached': 'تم بلوغ الحد الأقصى لحسابات الروت: {limit}',
  'chat.root.log.pageInfo': 'الصفحة {page} من {total}',
  'chat.rooms.users': 'المستخدمون:',
  'chat.rooms.rooms': 'الغرف:',
  'chat.support.home.pointsSuffix': 'رصيد النقاط',
  'chat.support.pager.pageOf': 'الصفحة {current} من {total}',
  'chat.support.verifyEmail.resendIn': 'إعادة الإرسال بعد {n} ث',
  'chat.support.verifyEmail.errorWrongCode': 'رمز غير صحيح. المحاولات المتبقية: {n}',
  'menu.refreshCooldown': 'تحديث ({sec} ث)',
  'chat.alerts.pointsSentSuccess': 'تم إرسال النقاط بنجاح! النقاط: {amount}، المستلم: {name}',
  'chat.alerts.purchaseSuccess': 'تم شراء النقاط بنجاح! النقاط: {amount}، طريقة الدفع: {method}',
  'chat.common.viewNewTicket': 'تم إنشاء التذكرة بنجاح. رقم التذكرة: #{id}. هل تريد عرضها الآن؟',
  'chat.room.banExpiry.days': 'الأيام المتبقية: {n}',
  'chat.room.banExpiry.hours': 'الساعات المتبقية: {n}',
  'chat.room.banExpiry.mins': 'الدقائق المتبقية: {n}',
  'chat.room.userInfo.daysRemaining': 'الأيام المتبقية: {n}',
  'chat.support.pointsHistory.errors.insufficientGiftable': 'لا يمكنك إرسال أكثر من نقاطك القابلة للإهداء. الرصيد القابل للإهداء: {amount}',
  'chat.support.ticketHistory.withdrawDetailsFmt': 'سحب نقاط — النقاط: {points}، المبلغ: ${amount}، الطريقة: {method}',
  'chat.support.ticketHistory.withdrawContentFmt': 'طلب سحب رقم #{id}\nالنقاط: {points}\nصافي المبلغ: ${amount}\nطريقة الدفع: {method}\nالحالة: {status}',
  'withdrawal.availableLabel': 'المتبقي بعد السحب: {points}',
  'withdrawal.note': 'ملاحظة: النقطة = 1$. نقتطع {fee}% من المبلغ المطلوب.',
  'chat.celebrities.errors.insufficientGiftable': 'لا يمكنك إهداء أكثر من نقاطك القابلة للإهداء. الرصيد القابل للإهداء: {amount}',
  'chat.support.buyRoom.months': 'الأشهر: {n}',
  'chat.support.buyService.insufficientPoints': 'ليس لديك نقاط كافية لشراء هذه الخدمة. النقاط الإضافية المطلوبة: {amount}',
  'chat.support.buyUnban.bans': 'مرات الحظر: {n}',
  'chat.support.profile.photoCount': 'الصور: {n} من {max}',
  'chat.support.profile.photoLimitReached': 'بلغت الحد الأقصى لعدد الصور: {max}. احذف صورة قبل رفع صورة أخرى.',
  'withdrawal.successBody': 'تم استلام طلب السحب رقم #{id}. ستصلك تذكرة بالتفاصيل بعد المراجعة.',
}

/**
 * Placeholders that take a name or a text, never a number. Every other placeholder counts something: a text
 * holding one must be reviewed above (or, when it takes a text after all, its placeholder named here).
 */
export const TEXT_PLACEHOLDERS: readonly string[] = [
  'u',
  'user',
  'name',
  'admin',
  'actor',
  'target',
  'from',
  'note',
  'type',
  'rank',
  'channels',
  'duration',
  'time',
  'country',
  'date',
]
