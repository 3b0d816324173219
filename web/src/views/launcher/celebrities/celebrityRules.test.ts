import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import type { VipProfile } from '@/views/room/profiles/vipProfileView'
import {
  buildShowcase,
  celebrityCardClass,
  celebrityPodiumRank,
  celebritySearchTerm,
  checkGift,
  DEFAULT_VIP_AVATAR,
  giftRefusal,
  searchShowcase,
  toCelebrityEntries,
} from './celebrityRules'

beforeEach(() => {
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

const vip = (id: number, fields: Partial<VipProfile> = {}): VipProfile => ({ id, vip_name: `Name ${id}`, ...fields })

/** The names of a list in the order the showcase shows them. */
const order = (profiles: VipProfile[]) => buildShowcase(toCelebrityEntries(profiles)).ordered.map((e) => e.name)

describe('which names the showcase lists, and as what', () => {
  it.each([
    ['Active', true],
    ['ACTIVE', true],
    [undefined, true],
    [null, true],
    ['Inactive', false],
    ['Expired', false],
  ])('status %s listed: %s', (status, listed) => {
    expect(toCelebrityEntries([vip(1, { status: status as string })])).toHaveLength(listed ? 1 : 0)
  })

  it('fills what the service left out', () => {
    const [entry] = toCelebrityEntries([vip(1, { level: 'abc', logo: '', user_username: null, gallery: [{ id: 1 }, { id: 2 }] })])
    expect(entry).toMatchObject({
      name: 'Name 1',
      username: 'Name 1',
      image: DEFAULT_VIP_AVATAR,
      vipTypeLogo: null,
      vipTypeName: '',
      bio: 'VIP Profile',
      level: 1,
      verified: true,
      stats: { views: 0, likes: 0, bans: 0, talkMinutes: 0, gallery: 2 },
      details: { realName: 'Not provided', aboutMe: 'No information provided' },
    })
  })

  it('the stand-in picture is a 96 px vector picture of its own', () => {
    expect(DEFAULT_VIP_AVATAR.startsWith('data:image/svg+xml,')).toBe(true)
    const svg = decodeURIComponent(DEFAULT_VIP_AVATAR.slice('data:image/svg+xml,'.length))
    expect(svg).toContain('width="96"')
    expect(svg).toContain('#3b3469')
    expect(svg).toContain('<ellipse cx="48" cy="80" rx="24" ry="14"')
  })
})

describe('the order of the showcase', () => {
  it.each([
    [
      'higher level first',
      [vip(1, { level: 3 }), vip(2, { level: 12 })],
      ['Name 2', 'Name 1'],
    ],
    [
      'at equal level and likes, more views first',
      [vip(1, { level: 12, likes: 40, views: 100 }), vip(2, { level: 12, likes: 40, views: 900 })],
      ['Name 2', 'Name 1'],
    ],
    [
      'equal in level, likes and views: the service order',
      [vip(1, { level: 12, likes: 40, views: 5 }), vip(2, { level: 12, likes: 40, views: 5 }), vip(3, { level: 12, likes: 40, views: 5 })],
      ['Name 1', 'Name 2', 'Name 3'],
    ],
    [
      'more likes before more views',
      [vip(1, { level: 5, likes: 1, views: 999 }), vip(2, { level: 5, likes: 2, views: 0 })],
      ['Name 2', 'Name 1'],
    ],
    [
      'level "abc" counts as 1, a missing level too',
      [vip(1, { level: 'abc', likes: 9 }), vip(2, { level: 2 }), vip(3, { likes: 10 })],
      ['Name 2', 'Name 3', 'Name 1'],
    ],
    [
      'an inactive name is left out wherever it would rank',
      [vip(1, { level: 99, status: 'Inactive' }), vip(2, { level: 1 })],
      ['Name 2'],
    ],
  ])('%s', (_, profiles, expected) => {
    expect(order(profiles)).toEqual(expected)
  })
})

describe('tiers and search', () => {
  // 51 names: Name 1 is the best, Name 51 the last.
  const fiftyOne = Array.from({ length: 51 }, (_, i) => vip(i + 1, { level: 100 - i, vip_name: i === 7 ? 'Samira' : `Name ${i + 1}` }))
  const showcase = buildShowcase(toCelebrityEntries(fiftyOne))

  it('five tiers of ten; the 51st is found only by searching', () => {
    expect(showcase.tiers.map((tier) => [tier.key, tier.legendary, tier.entries.length])).toEqual([
      ['top10', true, 10],
      ['top20', false, 10],
      ['top30', false, 10],
      ['top40', false, 10],
      ['top50', false, 10],
    ])
    const tiered = showcase.tiers.flatMap((tier) => tier.entries.map((e) => e.name))
    expect(tiered).not.toContain('Name 51')
    expect(searchShowcase(showcase, 'name 51').map((e) => e.name)).toEqual(['Name 51'])
  })

  it('short lists drop their empty tiers', () => {
    const few = buildShowcase(toCelebrityEntries(fiftyOne.slice(0, 12)))
    expect(few.tiers.map((tier) => [tier.key, tier.entries.length])).toEqual([
      ['top10', 10],
      ['top20', 2],
    ])
  })

  it('results keep the showcase order and the places in the whole list', () => {
    const found = searchShowcase(showcase, 'sam')
    expect(found.map((e) => e.name)).toEqual(['Samira'])
    const rank = showcase.rankById.get(String(found[0].id))
    expect(rank).toBe(8)
    // Ranked 8th overall: a large card among the results, and no medal.
    expect([celebrityCardClass(rank), celebrityPodiumRank(rank)]).toEqual(['profile-card--legendary', null])
    expect(searchShowcase(showcase, 'name 2').map((e) => e.name)).toEqual([
      'Name 2',
      ...Array.from({ length: 10 }, (_, i) => `Name ${20 + i}`),
    ])
  })

  it.each([
    [1, 'profile-card--legendary', 1],
    [3, 'profile-card--legendary', 3],
    [4, 'profile-card--legendary', null],
    [10, 'profile-card--legendary', null],
    [11, 'profile-card--mini', null],
    [undefined, 'profile-card--mini', null],
  ])('place %s: %s, medal %s', (rank, card, medal) => {
    expect([celebrityCardClass(rank), celebrityPodiumRank(rank)]).toEqual([card, medal])
  })

  it.each([
    ['  Nora ', 'nora'],
    ['', null],
    ['   ', null],
    [null, null],
  ])('search text %j is matched as %j', (query, term) => {
    expect(celebritySearchTerm(query)).toBe(term)
  })
})

describe('a gift to a name', () => {
  const parties = { customerId: '1', giftablePoints: 300, senderVipId: 1, receiverVipId: 3 }

  it.each([
    ['an amount that is not a whole number above 0', '2.5', parties, 'Please enter a whole number of points above 0.'],
    ['no customer, whatever else is missing', '50', { ...parties, customerId: null, senderVipId: null }, 'You must be logged in to send points'],
    ['more than the giftable balance', '301', parties, 'You cannot gift more than your giftable points. Giftable balance: 300'],
    ['no sender name', '50', { ...parties, senderVipId: null }, 'You need a VIP profile to send points.'],
    ['no receiver', '50', { ...parties, receiverVipId: null }, 'Could not identify the recipient.'],
  ])('refused for %s', (_, typed, who, refusal) => {
    expect(checkGift(typed, who)).toEqual({ refusal })
  })

  it('a whole amount within the giftable balance is sent', () => {
    expect(checkGift('300', parties)).toEqual({ amount: 300 })
  })

  it.each([
    ['SAME_ACCOUNT', {}, 'You cannot send points to yourself.', [1000, 300]],
    [
      'INSUFFICIENT_GIFTABLE_BALANCE',
      { currentBalance: 900, giftablePoints: 40 },
      'You cannot gift more than your giftable points. Giftable balance: 40',
      [900, 40],
    ],
    ['INSUFFICIENT_BALANCE', { currentBalance: 20, giftablePoints: 5 }, "You don't have enough points.", [20, 300]],
    ['NOT_SENDER_OWNER', {}, "You don't own the selected sender VIP profile.", [1000, 300]],
    ['RECEIVER_NOT_FOUND', {}, 'Recipient VIP not found.', [1000, 300]],
    ['VIP_NOT_FOUND', {}, 'Recipient VIP not found.', [1000, 300]],
    ['SEND_POINTS_PAUSED', {}, 'Error sending points. Please try again.', [1000, 300]],
  ])('refused by the service with %s', (code, fields, text, balances) => {
    const refusal = giftRefusal({ totalPoints: 1000, giftablePoints: 300 }, { code, ...fields })
    expect([refusal.text, [refusal.balances.totalPoints, refusal.balances.giftablePoints]]).toEqual([text, balances])
  })
})
