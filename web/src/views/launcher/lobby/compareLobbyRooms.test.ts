import { describe, expect, it } from 'vitest'
import { localDay, room } from '../testing/builders'
import { moveRankedRoom, rankLobbyRooms, sortLobbyRooms } from './compareLobbyRooms'

const now = new Date(2026, 2, 1, 12, 0).getTime()
const order = (...rooms: ReturnType<typeof room>[]) => sortLobbyRooms(rooms, now).map((r) => r.name)

describe('compareLobbyRooms', () => {
  it('1: a freshly gifted room comes before one without, VIP or not', () => {
    expect(
      order(
        room({ name: 'vip', vip: true, vipCount: 9, users: 90 }),
        room({ name: 'gifted', lastGiftAt: now - 30_000 }),
      ),
    ).toEqual(['gifted', 'vip'])
  })

  it('2: then an active VIP room comes before one that is not (an expired VIP is not)', () => {
    expect(
      order(
        room({ name: 'plain', vipCount: 5, users: 50 }),
        room({ name: 'expired vip', vip: true, vipExpiryDate: localDay(-1, now), users: 60 }),
        room({ name: 'vip', vip: true, vipExpiryDate: localDay(0, now) }),
      ),
    ).toEqual(['vip', 'plain', 'expired vip'])
  })

  it('3: of two freshly gifted rooms the later gift comes first, whatever their VIP members', () => {
    expect(
      order(
        room({ name: 'earlier', lastGiftAt: now - 10_000, vipCount: 8 }),
        room({ name: 'later', lastGiftAt: now - 5_000, vipCount: 0 }),
      ),
    ).toEqual(['later', 'earlier'])
  })

  it('a gift 61 seconds ago no longer counts: the VIP, VIP-member, gift and user order applies', () => {
    expect(
      order(
        room({ name: 'old gift', lastGiftAt: now - 61_000, recentGifts: 9 }),
        room({ name: 'more vips', vipCount: 3 }),
      ),
    ).toEqual(['more vips', 'old gift'])
  })

  it('4-6: then more VIP members, then more recent gifts, then more users', () => {
    expect(
      order(
        room({ name: 'users', users: 40 }),
        room({ name: 'gifts', recentGifts: 2, users: 1 }),
        room({ name: 'vip members', vipCount: 1 }),
        room({ name: 'nothing' }),
      ),
    ).toEqual(['vip members', 'gifts', 'users', 'nothing'])
  })

  it('a hot room without a fresh gift gets no precedence', () => {
    expect(order(room({ name: 'hot', isHot: true }), room({ name: 'busier', users: 3 }))).toEqual(['busier', 'hot'])
  })

  it('7: rooms equal on every key keep the order they were listed in', () => {
    const names = Array.from({ length: 12 }, (_, i) => `same ${i}`)
    expect(order(...names.map((name) => room({ name, users: 5 })))).toEqual(names)
  })
})

describe('moveRankedRoom', () => {
  it('puts a room whose figures changed where a full ranking puts it, equal rooms in list order', () => {
    const rooms = Array.from({ length: 40 }, (_, i) =>
      room({ id: i + 1, name: `r${i}`, users: i % 5, vipCount: i % 7 === 0 ? 1 : 0, vip: i % 9 === 0, lastGiftAt: i % 13 === 0 ? now - 1000 * i : 0 }),
    )
    let list = rooms
    let ranked: readonly ReturnType<typeof rankLobbyRooms>[number][] = rankLobbyRooms(list, now)
    const changes: Array<Partial<(typeof rooms)[number]>> = [
      { users: 9 },
      { users: 0 },
      { vipCount: 2 },
      { recentGifts: 3 },
      { lastGiftAt: now - 10 },
      { users: 2 },
    ]
    changes.forEach((change, i) => {
      const at = (i * 17) % list.length
      const changed = { ...list[at], ...change }
      list = list.map((r, j) => (j === at ? changed : r))
      ranked = moveRankedRoom(ranked, changed, now)
      expect(ranked.map((r) => r.room.name)).toEqual(sortLobbyRooms(list, now).map((r) => r.name))
    })
    expect(moveRankedRoom(ranked, room({ id: 999 }), now)).toBe(ranked)
  })
})
