// Launcher notices built from free text (a feature's own sentence or the service's message): known sentences
// are translated, and the kind of notice is guessed from words in English or Arabic, because the text is all
// there is to go by.
import { notify } from '@/shell/useNotifications'
import { ALERT_TEXT_KEYS } from './alertTextKeys'
import { translateOr } from './translateOr'

export type TextNoticeKind = 'success' | 'error' | 'required' | 'notice'

const ENGLISH_SUCCESS_START = /(?:^|\s)success(?:fully)?(?![a-z])/
const ENGLISH_SUCCESS_WORD =
  /\b(?:saved|updated|created|added|deleted|removed|completed|purchased|sent|submitted|copied|liked)\b/
const ENGLISH_ERROR =
  /\b(?:error|failed|could not|cannot|can['’]t|don['’]t have|do not have|invalid|denied|forbidden|not found)\b/

const ARABIC_ERROR = ['خطأ', 'فشل', 'تعذر', 'لا يمكن', 'غير صالح', 'ممنوع', 'غير موجود', 'لا تستطيع', 'لا يستطيع']

// "تم" (done) hides inside many unrelated words ("إتمام", "اهتمام", "يتم"), so the Arabic success words count
// only as words of their own, optionally joined to the conjunction "و".
const ARABIC_SUCCESS =
  /(?<![\p{L}\p{M}\p{N}])و?(?:تم بنجاح|تم الحفظ|تم التحديث|تم الإرسال|تم الإضافة|تم الحذف|تمت|تم|نجحت|نجح|أعجبت)(?![\p{L}\p{M}\p{N}])/u

const ARABIC_REQUIRED_START = ['الرجاء', 'من فضلك', 'رجاءً', 'رجاء']

/**
 * The kind of notice a text reads as. Failure words are looked at first: "could not be sent" or "لا يمكن
 * إتمام" must never show as a success.
 */
export function classifyNoticeText(text: string): TextNoticeKind {
  const lower = text.toLowerCase()
  if (ENGLISH_ERROR.test(lower) || ARABIC_ERROR.some((word) => text.includes(word))) return 'error'
  if (ENGLISH_SUCCESS_START.test(lower) || ENGLISH_SUCCESS_WORD.test(lower) || ARABIC_SUCCESS.test(text)) {
    return 'success'
  }
  if (/^please\b/.test(lower) || ARABIC_REQUIRED_START.some((word) => text.startsWith(word))) return 'required'
  return 'notice'
}

/** The text to show: a known sentence in the user's language, anything else unchanged. */
export function localizeAlertText(trimmed: string): string {
  const key = Object.prototype.hasOwnProperty.call(ALERT_TEXT_KEYS, trimmed) ? ALERT_TEXT_KEYS[trimmed] : undefined
  return key ? translateOr(key, trimmed) : trimmed
}

/** Shows a free text as a notice; an empty or blank text shows nothing. */
export function notifyFromText(text: string | null | undefined): void {
  const trimmed = String(text ?? '').trim()
  if (!trimmed) return
  const message = localizeAlertText(trimmed)
  switch (classifyNoticeText(message)) {
    case 'success':
      notify.success(translateOr('chat.notify.success', 'Success'), message)
      break
    case 'error':
      notify.error(translateOr('chat.notify.error', 'Error'), message)
      break
    case 'required':
      notify.warning(translateOr('chat.notify.required', 'Required'), message)
      break
    default:
      notify.warning(translateOr('chat.notify.notice', 'Notice'), message)
  }
}
