import { describe, expect, it } from 'vitest'
import { localDay, room } from '../testing/builders'
import { sortLobbyRooms } from './compareLobbyRooms'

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
