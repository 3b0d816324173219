import { afterEach, describe, expect, it } from 'vitest'
import { createKorvexI18n, createLocaleSwitch, i18n, setLocale, storedLocale, type Locale } from './locale'
import type { MessageTree } from '@/i18n'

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
    ['a caller fallback in the catalogues\' syntax', 'en', ['nowhere.key', { n: 3 }, 'Mail a@b.c: {n} left, 100%'], 'Mail a@b.c: 3 left, 100%'],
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

describe('switching to a language whose catalogue is not loaded yet', () => {
  function arabicWindow() {
    const instance = createKorvexI18n({ ar: messages.ar }, 'ar')
    // Each load waits until the test answers it.
    const loads: Array<{ code: Locale; answer: { resolve(tree: MessageTree): void; reject(error: Error): void } }> = []
    const applied: Locale[] = []
    const switcher = createLocaleSwitch(
      instance,
      (code) => new Promise<MessageTree>((resolve, reject) => loads.push({ code, answer: { resolve, reject } })),
      (code) => applied.push(code),
    )
    const greet = () => instance.global.t('greet', { user: 'Sara', amount: 2 })
    return { instance, loads, applied, switcher, greet }
  }

  it('keeps the current texts until the catalogue is there, then switches', async () => {
    const w = arabicWindow()
    const switched = w.switcher.apply('en')
    expect(w.loads.map((l) => l.code)).toEqual(['en'])
    expect([w.instance.global.locale.value, w.greet(), w.applied]).toEqual(['ar', 'مرحباً Sara، نقاطك: 2', []])
    w.loads[0].answer.resolve(messages.en)
    await switched
    expect([w.instance.global.locale.value, w.greet(), w.applied]).toEqual(['en', 'Hello Sara, you have 2 points', ['en']])
  })

  it('ends on the last language asked for, and loads each catalogue once', async () => {
    const w = arabicWindow()
    const toEnglish = w.switcher.apply('en')
    await w.switcher.apply('ar')
    w.loads[0].answer.resolve(messages.en)
    await toEnglish
    expect([w.instance.global.locale.value, w.applied]).toEqual(['ar', ['ar']])
    await w.switcher.apply('en')
    expect([w.loads.length, w.instance.global.locale.value, w.applied]).toEqual([1, 'en', ['ar', 'en']])
  })

  it('stays in its language when the load fails, and tries again on the next switch', async () => {
    const w = arabicWindow()
    const failed = w.switcher.apply('en')
    w.loads[0].answer.reject(new Error('offline'))
    await expect(failed).rejects.toThrow('offline')
    expect([w.instance.global.locale.value, w.applied]).toEqual(['ar', []])
    const retried = w.switcher.apply('en')
    w.loads[1].answer.resolve(messages.en)
    await retried
    expect(w.instance.global.locale.value).toBe('en')
  })
})
