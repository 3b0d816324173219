import { describe, expect, it } from 'vitest'
import { country, room } from '../testing/builders'
import {
  LIVE_CHANGE_MEMORY_MS,
  noLiveChanges,
  noteLiveChange,
  withNewerCountryFigures,
  withNewerRoomFigures,
} from './liveFigures'

const T = 1_800_000_000_000
const sources = { now: () => T, jitterMs: () => 0 }

/** Room 1 and its country 9 changed live at T (3 users, one gift); room 2 and country 10 never did. */
function changedAtT() {
  const live = noLiveChanges()
  const event = { roomId: 1, countryId: 9, userCount: 3, delta: 1, recentGifts: 1, lastGiftAt: T - 5 }
  noteLiveChange(live, 1, 9, event, T)
  const current = {
    rooms: [room({ id: 1, users: 3, recentGifts: 1, lastGiftAt: T - 5 }), room({ id: 2, users: 4 })],
    countries: [country({ id: 9, users: 8 }), country({ id: 10, users: 4 })],
  }
  return { live, current }
}

const answerRooms = () => [room({ id: 1, name: 'renamed', users: 2 }), room({ id: 2, users: 6 }), room({ id: 3, users: 1 })]
const answerCountries = () => [country({ id: 9, users: 7 }), country({ id: 10, users: 5 })]

describe('an answer against live changes', () => {
  it.each([
    ['sent before the change: the live figures stay, the rest of the answer applies', T - 30_000, [3, 6, 1], [8, 5]],
    ['sent in the same millisecond: the live figures stay', T, [3, 6, 1], [8, 5]],
    ['sent after the change: the answer applies whole', T + 1, [2, 6, 1], [7, 5]],
  ])('%s', (_case, sentAt, roomUsers, countryUsers) => {
    const { live, current } = changedAtT()
    const rooms = withNewerRoomFigures(answerRooms(), current.rooms, live, sentAt, sources)
    expect(rooms.map((r) => r.users)).toEqual(roomUsers)
    expect(rooms[0].name).toBe('renamed')
    expect(withNewerCountryFigures(answerCountries(), current.countries, live, sentAt).map((c) => c.users)).toEqual(countryUsers)
  })

  it('keeps the gift figures of a live change with its users', () => {
    const { live, current } = changedAtT()
    const [first] = withNewerRoomFigures(answerRooms(), current.rooms, live, T - 1, sources)
    expect(first).toMatchObject({ users: 3, recentGifts: 1, lastGiftAt: T - 5 })
  })

  it('applies the last event to a room that was not listed when it came', () => {
    const { live } = changedAtT()
    expect(withNewerRoomFigures(answerRooms(), [], live, T - 1, sources)[0]).toMatchObject({ users: 3, recentGifts: 1 })
  })

  it('forgets changes older than any answer still handed out', () => {
    const { live } = changedAtT()
    noteLiveChange(live, 2, 10, { roomId: 2, userCount: 5 }, T + LIVE_CHANGE_MEMORY_MS + 1)
    expect([...live.rooms.keys()]).toEqual([2])
    expect([...live.countries.keys()]).toEqual([10])
  })
})
