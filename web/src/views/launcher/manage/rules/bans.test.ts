import { describe, expect, it } from 'vitest'
import { keyText } from '../testing/fakeHost'
import { banPage, banPageCount, clampBanPage, countryOptions, flagOf, remainingOf, remainingText, toBanListRow } from './bans'

const now = Date.parse('2026-03-01T12:00:00Z')
const after = (ms: number) => new Date(now + ms).toISOString()

describe('the time a ban has left', () => {
  it.each([
    ['no end', null, 'Forever', 'chat.room.banExpiry.forever'],
    ['30 seconds', after(30_000), '1 min', 'chat.room.banExpiry.mins {"n":1}'],
    ['90 minutes', after(90 * 60_000), '1 hour', 'chat.room.banExpiry.hours {"n":1}'],
    ['five hours', after(5 * 3_600_000), '5 hours', 'chat.room.banExpiry.hours {"n":5}'],
    ['a day and a bit', after(26 * 3_600_000), '1 day', 'chat.room.banExpiry.days {"n":1}'],
    ['30 days', after(30 * 86_400_000), '30 days', 'chat.room.banExpiry.days {"n":30}'],
    ['a past end', after(-1000), 'Expired', 'chat.room.banExpiry.expired'],
    ['an end that is no date', 'soon', 'Expired', 'chat.room.banExpiry.expired'],
  ])('%s: launcher %j, room window %j', (_name, expiresAt, launcher, room) => {
    const r = remainingOf(expiresAt, now)
    expect(remainingText('launcher', r, keyText)).toBe(launcher)
    expect(remainingText('room', r, keyText)).toBe(room)
  })
})

describe('the ban lists', () => {
  it('shows a user ban with dashes for what is missing and a country ban by its stored name', () => {
    const created = new Date(2026, 1, 3, 4, 5).toISOString()
    expect(toBanListRow({ id: 3, targetUsername: '', targetIp: '10.9.0.1', createdAt: created, expiresAt: null }, 'pcs')).toEqual({
      id: 3,
      username: '—',
      ipAddress: '10.9.0.1',
      location: '',
      country: '',
      bannedBy: '—',
      date: '03/02/2026 04:05',
      expiresAt: null,
    })
    expect(toBanListRow({ id: 6, countryCode: 'JO', countryName: 'Jordan 🇯🇴', createdAt: 'junk' }, 'countries')).toMatchObject({
      country: 'Jordan 🇯🇴',
      date: '',
    })
    expect(toBanListRow({ id: 7, countryCode: 'KP' }, 'countries').country).toBe('KP')
  })

  it('pages 15 rows and keeps the page within the list', () => {
    const rows = Array.from({ length: 31 }, (_, i) => i)
    expect(banPageCount(rows)).toBe(3)
    expect(banPage(rows, 3)).toEqual([30])
    expect(banPageCount([])).toBe(1)
    expect(clampBanPage(3, rows.slice(0, 30))).toBe(2)
    expect(clampBanPage(0, rows)).toBe(1)
  })

  it('offers every country with its flag, sorted in the interface’s language', () => {
    expect(flagOf('jo')).toBe('🇯🇴')
    const en = countryOptions('en')
    expect(en.find((c) => c.code === 'JO')?.name).toBe('Jordan 🇯🇴')
    expect(en[0].name.startsWith('Afghanistan')).toBe(true)
    const ar = countryOptions('ar')
    const collator = new Intl.Collator('ar', { sensitivity: 'base' })
    expect(ar.every((c, i) => i === 0 || collator.compare(ar[i - 1].name, c.name) <= 0)).toBe(true)
    expect(ar.find((c) => c.code === 'JO')?.name).toBe('الأردن 🇯🇴')
  })
})
