import { afterEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { formatDate } from './formatDate'
import { parsePositiveInt } from './parsePositiveInt'
import { translateOr } from './translateOr'

describe('parsePositiveInt', () => {
  it.each([
    [7, 7],
    ['42', 42],
    [' 12 ', 12],
    ['+3', 3],
    [0, 0],
    [-4, 0],
    [2.5, 0],
    ['2.5', 0],
    ['12abc', 0],
    ['', 0],
    [null, 0],
    [undefined, 0],
    [true, 0],
    [Number.NaN, 0],
    ['99999999999999999999', 0],
  ])('%j gives %j', (value, expected) => {
    expect(parsePositiveInt(value)).toBe(expected)
  })
})

describe('formatDate', () => {
  it.each([
    ['2025-03-05', '05/03/2025'],
    [new Date(2024, 11, 31, 23, 59).toISOString(), '31/12/2024'],
    [new Date(2026, 0, 9, 8, 0).getTime(), '09/01/2026'],
    [new Date(2023, 6, 4), '04/07/2023'],
    ['', 'N/A'],
    [null, 'N/A'],
    [undefined, 'N/A'],
    ['not a date', 'N/A'],
  ])('%j reads %j', (value, expected) => {
    expect(formatDate(value)).toBe(expected)
  })
})

describe('translateOr', () => {
  afterEach(() => {
    i18n.global.locale.value = 'ar'
  })

  it.each(['ar', 'en'] as const)('returns the fallback for a key neither catalogue has (%s)', (locale) => {
    i18n.global.locale.value = locale
    expect(translateOr('chat.login.errors.usernameTooShort', 'Username must be at least 2 characters.')).toBe(
      'Username must be at least 2 characters.',
    )
  })

  it('returns the catalogue text with its placeholders filled', () => {
    i18n.global.locale.value = 'en'
    expect(translateOr('menu.refreshCooldown', 'x', { sec: 4 })).toBe('Refresh (4s)')
    i18n.global.locale.value = 'ar'
    expect(translateOr('menu.refreshCooldown', 'x', { sec: 4 })).toBe('تحديث (4 ث)')
  })

  it('fills the placeholders of the fallback too', () => {
    expect(translateOr('no.such.key', 'Page {current} of {total}', { current: 2, total: 5 })).toBe('Page 2 of 5')
  })
})
