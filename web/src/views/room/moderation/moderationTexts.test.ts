import { describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { banDurationSeconds } from '@/views/launcher/shared/banDurations'
import { muteChannelsLabel, muteDurationLabel, muteDurationSeconds } from './muteTexts'
import { passwordFailure, passwordProblem } from './passwordRules'
import { copyLines, infoMenuPosition, userInfoTexts, type InfoMember } from './userInfo'

const t = (key: string, params?: Record<string, unknown>, plural?: number) =>
  plural === undefined ? i18n.global.t(key, params ?? {}) : i18n.global.t(key, params ?? {}, plural)
const inLocale = <T>(locale: 'ar' | 'en', run: () => T): T => {
  const before = i18n.global.locale.value
  i18n.global.locale.value = locale
  try {
    return run()
  } finally {
    i18n.global.locale.value = before
  }
}

describe('the mute notice’s labels', () => {
  it.each([
    [0, 'forever'],
    ['soon', 'forever'],
    [60, 'for 1 minute'],
    [900, 'for 15 minutes'],
    [5400, 'for 2 hours'],
    [3600, 'for 1 hour'],
    [86400, 'for 1 day'],
    [604800, 'for 1 week'],
    [1209600, 'for 2 weeks'],
    [2592000, 'for 1 month'],
    [31536000, 'for 12 months'],
  ])('%s seconds read "%s"', (seconds, label) => {
    expect(inLocale('en', () => muteDurationLabel(seconds, t))).toBe(label)
  })

  it('Arabic counts read right for every number', () => {
    expect(inLocale('ar', () => [muteDurationLabel(3600, t), muteDurationLabel(3 * 3600, t), muteDurationLabel(11 * 3600, t)])).toEqual([
      'المدة بالساعات: 1',
      'المدة بالساعات: 3',
      'المدة بالساعات: 11',
    ])
  })

  it.each([
    [{ webcam: true, text: true, private: true, voice: true }, ' (text, voice, private, webcam)'],
    [{ private: true, text: true }, ' (text, private)'],
    [{ text: false }, ''],
    [null, ''],
  ])('channels %j read "%s", in the order text, voice, private, webcam', (channels, label) => {
    expect(inLocale('en', () => muteChannelsLabel(channels, t))).toBe(label)
  })

  it('a key outside the tables takes the first row', () => {
    expect([muteDurationSeconds('forever'), muteDurationSeconds('2h'), banDurationSeconds('1mo'), banDurationSeconds('2h')]).toEqual([0, 900, 2592000, 3600])
  })
})

describe('user information', () => {
  const NOW = Date.parse('2024-05-01T12:00:00Z')
  const member = (over: Partial<InfoMember> = {}): InfoMember => ({
    name: 'Rami',
    avatar: 3,
    accountType: 'member',
    ip: '10.0.0.7',
    location: 'SY',
    joinedAt: NOW - 90_000,
    ...over,
  })
  const info = (over: Partial<InfoMember>) =>
    inLocale('en', () => userInfoTexts(member(over), { t, now: NOW, countryName: (c) => `country ${c}`, formatJoined: () => 'joined' }))

  it.each([
    [{ joinedAt: NOW - 1000 }, '1 second'],
    [{ joinedAt: NOW - 59_900 }, '59 seconds'],
    [{ joinedAt: NOW - 60_000 }, '1 minute'],
    [{ joinedAt: new Date(NOW - 3_599_000).toISOString() }, '59 minutes'],
    [{ joinedAt: NOW - 2 * 3_600_000 - 59_000 }, '2 hours'],
    [{ joinedAt: null }, 'Unknown'],
    [{ joinedAt: 'not a date' }, 'Unknown'],
  ])('time in the room for %j: %s', (over, duration) => {
    expect(info(over).duration).toBe(duration)
  })

  it.each([
    [{ location: 'Local' }, 'Local network'],
    [{ location: null }, 'Unknown'],
    [{ location: 'EG' }, 'country EG'],
  ])('country for %j: %s', (over, location) => {
    expect(info(over).location).toBe(location)
  })

  it('copies the four lines with the values as they are, no direction marks inside, "—" for an empty value', () => {
    const copied = copyLines({ name: 'رامي Rami', location: 'سوريا', ip: '10.0.0.7', duration: '' })
    expect(copied).toBe('Username: رامي Rami\nCountry: سوريا\nIP Address: 10.0.0.7\nDuration: —')
    expect(copied).not.toMatch(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/)
  })

  it.each([
    [[100, 100], { x: 100, y: 100 }],
    [[1000, 790], { x: 1024 - 208, y: 768 - 48 }],
    [[5, -3], { x: 5, y: 0 }],
  ])('the copy menu at %j stays inside a 1024×768 window: %j', ([x, y], at) => {
    expect(infoMenuPosition(x, y, 1024, 768)).toEqual(at)
  })
})

describe('changing the own password', () => {
  it.each([
    ['an empty first field, owner', { current: '', next: 'abcd', confirm: 'abcd' }, true, 'Enter your room code.'],
    ['an empty first field, account', { current: '', next: '', confirm: 'x' }, false, 'Enter your current password.'],
    ['a short new password before a mismatch', { current: 'old1', next: 'abc', confirm: 'xyz' }, false, 'New password must be at least 4 characters.'],
    ['a mismatch before a reuse', { current: 'same', next: 'same', confirm: 'other' }, false, 'New password and confirmation do not match.'],
    ['an account reusing its password', { current: 'same', next: 'same', confirm: 'same' }, false, 'New password must differ from the current one.'],
    ['the owner reusing the room code as password', { current: 'DN-7Q4ZKM', next: 'DN-7Q4ZKM', confirm: 'DN-7Q4ZKM' }, true, null],
  ])('checks in order: %s', (_case, form, owner, problem) => {
    expect(passwordProblem(form, owner)).toBe(problem)
  })

  it.each([
    [{ response: { data: { message: 'Current password is incorrect.' } }, message: 'Request failed' }, 'Current password is incorrect.'],
    [new Error('Network Error'), 'Network Error'],
    [null, 'Could not update the password.'],
  ])('a failure reads its body’s message, else its own, else a fixed text', (error, text) => {
    expect(passwordFailure(error)).toBe(text)
  })
})
