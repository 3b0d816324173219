import { describe, expect, it } from 'vitest'
import { localDay, room } from '../testing/builders'
import { hasFreshGift, isActiveVip, isExpiredDate, isListed, toCountry, toLobbyRoom } from './lobbyRoom'

describe('toLobbyRoom', () => {
  it('reads every field of a current answer', () => {
    expect(
      toLobbyRoom({
        id: 6,
        name: 'Nile Breeze',
        users: 12,
        country_id: 3,
        vip: true,
        owner: 'Mona',
        vipCount: 2,
        recentGifts: 7,
        isHot: true,
        lastGiftAt: 1_700_000_000_000,
        vipExpiryDate: '2030-01-01',
        expiryDate: '2031-02-02',
      }),
    ).toEqual({
      id: 6,
      name: 'Nile Breeze',
      users: 12,
      favorite: false,
      countryId: 3,
      vip: true,
      owner: 'Mona',
      vipCount: 2,
      recentGifts: 7,
      isHot: true,
      lastGiftAt: 1_700_000_000_000,
      vipExpiryDate: '2030-01-01',
      expiryDate: '2031-02-02',
    })
  })

  it('falls back for every field an older or sparse answer lacks', () => {
    expect(toLobbyRoom({ id: '9', name: 'Bare' })).toEqual({
      id: 9,
      name: 'Bare',
      users: 0,
      favorite: false,
      countryId: 0,
      vip: false,
      owner: '',
      vipCount: 0,
      recentGifts: 0,
      isHot: false,
      lastGiftAt: 0,
      vipExpiryDate: null,
      expiryDate: null,
    })
  })

  it.each([
    [{ countryId: 4 }, 'countryId', 4],
    [{ country_id: 5, countryId: 4 }, 'countryId', 5],
    [{ vip_expiry_date: '2030-05-05' }, 'vipExpiryDate', '2030-05-05'],
    [{ vipExpiryDate: '2030-06-06', vip_expiry_date: '2030-05-05' }, 'vipExpiryDate', '2030-06-06'],
    [{ expiry_date: '2029-01-01' }, 'expiryDate', '2029-01-01'],
    [{ vipCount: '3', recentGifts: '4', lastGiftAt: '1000' }, 'vipCount', 3],
    [{ recentGifts: 'many' }, 'recentGifts', 0],
    [{ vip: 1 }, 'vip', true],
    [{ vip: '1' }, 'vip', true],
    [{ vip: 'yes' }, 'vip', false],
    [{ vip: 0 }, 'vip', false],
  ])('%j gives %s = %j', (item, field, value) => {
    expect(toLobbyRoom({ id: 1, name: 'R', ...item })[field as keyof ReturnType<typeof toLobbyRoom>]).toEqual(value)
  })

  it('reads a country with its counts, 0 when absent', () => {
    expect(toCountry({ id: 2, name: 'Saudi Arabia', flag: '/uploads/flags/sa.svg', users: 4, rooms: 2 })).toEqual({
      id: 2,
      name: 'Saudi Arabia',
      flag: '/uploads/flags/sa.svg',
      users: 4,
      rooms: 2,
    })
    expect(toCountry({ id: 3, name: 'Egypt' })).toEqual({ id: 3, name: 'Egypt', flag: '', users: 0, rooms: 0 })
  })
})

describe('dates and gifts', () => {
  const now = new Date(2026, 4, 10, 15, 30).getTime()

  it.each([
    [localDay(-1, now), true],
    [localDay(0, now), false],
    [localDay(1, now), false],
    [new Date(2026, 4, 9, 23, 59).toISOString(), true],
    [new Date(2026, 4, 10, 0, 1).toISOString(), false],
    [null, false],
    ['', false],
    ['soon', false],
  ])('the date %j is expired: %j', (date, expired) => {
    expect(isExpiredDate(date, now)).toBe(expired)
  })

  it('lists a room until its expiry day has passed and keeps VIP until its VIP expiry day has passed', () => {
    expect(isListed(room({ expiryDate: localDay(0, now) }), now)).toBe(true)
    expect(isListed(room({ expiryDate: localDay(-1, now) }), now)).toBe(false)
    expect(isActiveVip(room({ vip: true, vipExpiryDate: localDay(0, now) }), now)).toBe(true)
    expect(isActiveVip(room({ vip: true, vipExpiryDate: localDay(-1, now) }), now)).toBe(false)
    expect(isActiveVip(room({ vip: true }), now)).toBe(true)
    expect(isActiveVip(room({ vip: false, vipExpiryDate: localDay(5, now) }), now)).toBe(false)
  })

  it.each([
    [0, false],
    [now - 10_000, true],
    [now - 59_999, true],
    [now - 60_000, false],
    [now - 61_000, false],
  ])('a gift at %j is fresh: %j', (lastGiftAt, fresh) => {
    expect(hasFreshGift(room({ lastGiftAt }), now)).toBe(fresh)
  })
})
