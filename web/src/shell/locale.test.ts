import { afterEach, describe, expect, it } from 'vitest'
import { createKorvexI18n, i18n, setLocale, storedLocale, type Locale } from './locale'

const messages = {
  en: {
    chat: { room: { userInfo: { seconds: '{n} second | {n} seconds' } } },
    greet: 'Hello {user}, you have {amount} points',
    onlyEnglish: 'English only',
    literal: 'Mail help@korvex.example — 100% {not a placeholder} {unknown}',
  },
  ar: {
    chat: { room: { userInfo: { seconds: '{n} ث' } } },
    greet: 'مرحباً {user}، نقاطك: {amount}',
  },
}

function lookup(locale: Locale, ...args: unknown[]): string {
  const { t } = createKorvexI18n(messages, locale).global
  return (t as (...a: unknown[]) => string)(...args)
}

describe('catalogue lookup', () => {
  it.each([
    ['en', 1, '1 second'],
    ['en', 0, '0 seconds'],
    ['en', 2, '2 seconds'],
    ['en', -1, '-1 seconds'],
    ['en', 1.5, '1.5 seconds'],
    ['ar', 0, '0 ث'],
    ['ar', 1, '1 ث'],
    ['ar', 2, '2 ث'],
    ['ar', 11, '11 ث'],
  ] as const)('%s with count %s: %s', (locale, count, expected) => {
    expect(lookup(locale, 'chat.room.userInfo.seconds', count)).toBe(expected)
  })

  it.each([
    ['the current locale', 'ar', ['greet', { user: 'سارا', amount: 5 }], 'مرحباً سارا، نقاطك: 5'],
    ['English when the locale has no text', 'ar', ['onlyEnglish'], 'English only'],
    ['English even over a caller fallback', 'ar', ['onlyEnglish', 'fallback'], 'English only'],
    ['the caller fallback when neither has one', 'ar', ['nowhere.key', { n: 3 }, 'Wait {n} s'], 'Wait 3 s'],
    ['the key when nothing has a text', 'en', ['nowhere.key'], 'nowhere.key'],
    ['text outside {name} syntax as written', 'en', ['literal'], 'Mail help@korvex.example — 100% {not a placeholder} '],
  ])('gives %s', (_name, locale, args, expected) => {
    expect(lookup(locale as Locale, ...args)).toBe(expected)
  })
})

describe('the stored locale', () => {
  afterEach(() => localStorage.clear())

  it.each([
    [null, 'ar'],
    ['en', 'en'],
    ['ar', 'ar'],
    ['fr', 'ar'],
    ['EN', 'ar'],
    ['', 'ar'],
  ])('stored %j reads as %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem('locale', stored)
    expect(storedLocale()).toBe(expected)
  })

  it('setLocale switches the texts, stores the choice and marks the document', () => {
    setLocale('en')
    expect(i18n.global.t('updater.later')).toBe('Later')
    expect([localStorage.getItem('locale'), document.documentElement.lang]).toEqual(['en', 'en'])
    setLocale('ar')
    expect(i18n.global.t('updater.later')).toBe('لاحقاً')
    expect([localStorage.getItem('locale'), document.documentElement.lang]).toEqual(['ar', 'ar'])
  })
})
