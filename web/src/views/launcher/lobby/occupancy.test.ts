import { describe, expect, it } from 'vitest'
import { country, room } from '../testing/builders'
import { applyLobbyOccupancy, type OccupancySources } from './occupancy'

const NOW = 1_800_000_000_000
const sources = (jitter = 37): OccupancySources => ({ now: () => NOW, jitterMs: () => jitter })

const lists = () => ({
  rooms: [room({ id: 1, users: 4, recentGifts: 3, lastGiftAt: 500, vipCount: 1, isHot: false, countryId: 9 }), room({ id: 2 })],
  countries: [country({ id: 9, users: 3 }), country({ id: 10, users: 8 })],
})

describe('applyLobbyOccupancy', () => {
  it.each([
    ['a rise of the gift count without a stamp: now plus the jitter', { recentGifts: 4 }, NOW + 37],
    ['a rise with the service stamp: that stamp plus the jitter', { recentGifts: 4, lastGiftAt: 9_000 }, 9_037],
    ['no rise, with a stamp: the stamp as sent', { recentGifts: 3, lastGiftAt: 9_000 }, 9_000],
    ['no rise, no stamp: the old stamp', { recentGifts: 3 }, 500],
    ['no gift count at all: the old stamp', {}, 500],
    ['a zero stamp counts as none', { recentGifts: 5, lastGiftAt: 0 }, NOW + 37],
  ])('%s', (_what, event, lastGiftAt) => {
    const next = applyLobbyOccupancy(lists(), { roomId: 1, userCount: 6, ...event }, sources())
    expect(next.rooms[0].lastGiftAt).toBe(lastGiftAt)
  })

  it('replaces the room by a copy with the new users and keeps what the event leaves out', () => {
    const before = lists()
    const next = applyLobbyOccupancy(before, { roomId: '1', userCount: 6, isHot: true }, sources())
    expect(next.rooms[0]).toMatchObject({ id: 1, users: 6, vipCount: 1, recentGifts: 3, isHot: true })
    expect(before.rooms[0].users).toBe(4)
    expect(next.rooms[1]).toBe(before.rooms[1])
  })

  it('moves the country by delta and never below 0', () => {
    expect(applyLobbyOccupancy(lists(), { roomId: 1, countryId: 9, delta: -5 }, sources()).countries[0].users).toBe(0)
    expect(applyLobbyOccupancy(lists(), { roomId: 1, countryId: '10', delta: 2 }, sources()).countries[1].users).toBe(10)
  })

  it('changes only the country for a room that is not listed', () => {
    const before = lists()
    const next = applyLobbyOccupancy(before, { roomId: 77, countryId: 10, delta: 1, userCount: 1 }, sources())
    expect(next.rooms).toBe(before.rooms)
    expect(next.countries[1].users).toBe(9)
  })

  it.each([[null], [{}], [{ countryId: 9, delta: 4 }]])('ignores %j', (event) => {
    const before = lists()
    expect(applyLobbyOccupancy(before, event, sources())).toBe(before)
  })
})
