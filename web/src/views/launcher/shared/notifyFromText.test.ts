import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { notifications, notify } from '@/shell/useNotifications'
import { ALERT_TEXT_KEYS } from './alertTextKeys'
import { classifyNoticeText, notifyFromText } from './notifyFromText'

const shown = () => notifications.queue.map(({ type, title, message }) => ({ type, title, message }))

beforeEach(() => {
  notify.clear()
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

describe('notifyFromText in English', () => {
  it.each([
    ['Profile updated successfully!', 'success', 'Success', 'Profile updated successfully!'],
    ['No active profile selected', 'warning', 'Notice', 'No active profile selected'],
    ['Upload failed: disk full', 'error', 'Error', 'Upload failed: disk full'],
    ['Please enter your message', 'warning', 'Required', 'Please enter your message'],
    ['  Settings saved.  ', 'success', 'Success', 'Settings saved.'],
    ['Successfully joined', 'success', 'Success', 'Successfully joined'],
    ['Invalid code', 'error', 'Error', 'Invalid code'],
    ["You don't have enough points", 'error', 'Error', "You don't have enough points"],
    ['Welcome back', 'warning', 'Notice', 'Welcome back'],
  ])('%j shows a %s notice titled %s', (text, type, title, message) => {
    notifyFromText(text)
    expect(shown()).toEqual([{ type, title, message }])
  })

  it.each([[''], ['   '], [null], [undefined]])('shows nothing for %j', (text) => {
    notifyFromText(text)
    expect(shown()).toEqual([])
  })
})

describe('notifyFromText in Arabic', () => {
  beforeEach(() => {
    i18n.global.locale.value = 'ar'
  })

  it('shows a known sentence in Arabic, classified by its Arabic words', () => {
    notifyFromText('Image deleted successfully!')
    notifyFromText('Cannot delete image')
    notifyFromText('Please enter a password')
    expect(shown()).toEqual([
      { type: 'success', title: 'تم بنجاح', message: 'تم حذف الصورة بنجاح!' },
      { type: 'error', title: 'خطأ', message: 'لا يمكن حذف الصورة' },
      { type: 'warning', title: 'مطلوب', message: 'الرجاء إدخال كلمة المرور' },
    ])
  })

  it('keeps every translated sentence in the kind its English sentence has', () => {
    const kinds = Object.entries(ALERT_TEXT_KEYS).map(([sentence, key]) => {
      const arabic = String(i18n.global.t(key, {}, { locale: 'ar' }))
      return [key, classifyNoticeText(arabic), classifyNoticeText(sentence)]
    })
    expect(kinds.filter(([, ar, en]) => ar !== en)).toEqual([])
  })
})

describe('classifyNoticeText', () => {
  it.each([
    // A failure that happens to contain a success word is still a failure.
    ['Message could not be sent', 'error'],
    ['Profile not updated: invalid name', 'error'],
    ['لا يمكن إتمام العملية', 'error'],
    // "تم" inside other words ("يتم", "المتميز") is no success.
    ['لم يتم اختيار أي ملف', 'notice'],
    ['أهلاً بك في عالم متميز', 'notice'],
    ['تم الحفظ', 'success'],
    ['وتم إرسال الطلب', 'success'],
    ['نجحت العملية', 'success'],
    ['فشلت عملية الرفع', 'error'],
    ['من فضلك أدخل اسمك', 'required'],
    ['unsuccessful attempt', 'notice'],
  ])('%j reads as %s', (text, kind) => {
    expect(classifyNoticeText(text)).toBe(kind)
  })
})
