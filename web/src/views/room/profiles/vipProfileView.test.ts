import { describe, expect, it } from 'vitest'
import { formatActivePercent, formatGender, getTopGifters, levelTier } from './vipProfileView'

describe('level tiers', () => {
  it.each([
    [0, 1],
    [undefined, 1],
    ['abc', 1],
    [4, 1],
    [5, 2],
    ['12', 3],
    [499, 8],
    [500, 9],
    [100000, 9],
  ])('level %s is tier %s', (level, tier) => {
    expect(levelTier(level)).toBe(tier)
  })
})

const gift = (amount: number, description: string, extra: Record<string, unknown> = {}) => ({ amount, description, ...extra })

describe('the supporters of a profile', () => {
  it.each([
    [
      'a giver counts once, with the first gift met (not the sum, not the largest)',
      [gift(40, 'Points received from Sam for Nora: thanks'), gift(100, 'Points received from Sam for Nora: more')],
      [{ name: 'Sam', amount: 40 }],
    ],
    ['a gift below 30 points is left out', [gift(29, 'Points received from Lina for Nora: small')], []],
    ['a gift to another profile is left out', [gift(300, 'Points received from Sam for Mira: welcome')], []],
    [
      'the name is compared without case or surrounding spaces',
      [gift(50, 'points received from  Omar   Ali  for  NORA : hi')],
      [{ name: 'Omar Ali', amount: 50 }],
    ],
    [
      'an entry whose text names no giver counts for its name',
      [gift(70, 'Gift for Nora', { name: '  Huda ' })],
      [{ name: 'Huda', amount: 70 }],
    ],
    ['an entry with neither giver nor name is left out', [gift(70, 'Gift for Nora')], []],
    [
      'the message stands in for a missing description',
      [{ amount: 60, message: 'received from Karim - for Nora: bravo' }],
      [{ name: 'Karim', amount: 60 }],
    ],
    [
      'gifts without a note, or addressed in brackets',
      [gift(45, 'Gift received from Tarek for Nora'), gift(90, 'Thanks (for Nora) received from Reem')],
      [
        { name: 'Reem', amount: 90 },
        { name: 'Tarek', amount: 45 },
      ],
    ],
    ['the Arabic "points from" form', [gift(120, 'هدية (for Nora) نقاط من  سامر')], [{ name: 'سامر', amount: 120 }]],
    ['the Arabic "from" form', [gift(80, '(for Nora) من ليلى: شكرا')], [{ name: 'ليلى', amount: 80 }]],
    ['an amount that is not a number is left out', [gift(Number.NaN, 'Points received from Sam for Nora: x')], []],
  ])('%s', (_case, history, expected) => {
    expect(getTopGifters(history, 'Nora')).toEqual(expected)
  })

  it('lists the five largest givers, largest first, and never a sixth', () => {
    const history = [35, 500, 80, 60, 200, 31].map((amount, i) => gift(amount, `Points received from G${i} for Nora: x`))
    expect(getTopGifters(history, ' nora ')).toEqual([
      { name: 'G1', amount: 500 },
      { name: 'G4', amount: 200 },
      { name: 'G2', amount: 80 },
      { name: 'G3', amount: 60 },
      { name: 'G0', amount: 35 },
    ])
  })

  it.each([null, undefined, 'history', { entries: [] }])('answers nothing for a history that is not a list (%s)', (history) => {
    expect(getTopGifters(history, 'Nora')).toEqual([])
  })
})

describe('shown values', () => {
  const labels = { male: 'ذكر', female: 'أنثى', dash: '—' }
  it.each([
    ['', '—'],
    [null, '—'],
    ['m', 'ذكر'],
    ['MALE', 'ذكر'],
    ['f', 'أنثى'],
    ['Female', 'أنثى'],
    ['Other', 'Other'],
  ])('gender %s reads %s', (value, shown) => {
    expect(formatGender(value, labels)).toBe(shown)
  })

  it.each([
    [null, '0%'],
    [{}, '0.0%'],
    [{ active_percent: 87.54 }, '87.5%'],
    [{ active_percent: '64.2' }, '64.2%'],
  ])('activity of %j reads %s', (profile, shown) => {
    expect(formatActivePercent(profile)).toBe(shown)
  })
})
