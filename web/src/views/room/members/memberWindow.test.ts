import { describe, expect, it } from 'vitest'
import { OVERSCAN_ROWS, rowTops, rowWindow, UNMEASURED_HEIGHT } from './memberWindow'

describe('member list window', () => {
  const plain = (n: number) => rowTops(Array.from({ length: n }, () => false))

  it('stacks 40-px rows and 55-px rows of bold VIPs', () => {
    expect([...rowTops([false, true, false])]).toEqual([0, 40, 95, 135])
  })

  it.each([
    ['top of a long list', 2000, 0, 400, { start: 0, end: 10 + 1 + OVERSCAN_ROWS, before: 0 }],
    ['scrolled to row 100', 2000, 4000, 400, { start: 100 - OVERSCAN_ROWS, end: 110 + 1 + OVERSCAN_ROWS, before: (100 - OVERSCAN_ROWS) * 40 }],
    ['a short list is drawn whole', 5, 0, 400, { start: 0, end: 5, before: 0, after: 0 }],
    ['an empty list', 0, 0, 400, { start: 0, end: 0, before: 0, after: 0 }],
    ['before layout a default height applies', 2000, 0, 0, { start: 0, end: UNMEASURED_HEIGHT / 40 + 1 + OVERSCAN_ROWS }],
  ])('%s', (_case, count, scrollTop, height, expected) => {
    expect(rowWindow(plain(count), scrollTop, height)).toMatchObject(expected)
  })

  it('keeps the total height: spacers and drawn rows add up to the whole list', () => {
    const tops = rowTops(Array.from({ length: 500 }, (_, i) => i % 7 === 0))
    for (const scroll of [0, 1234, 9000, 1e9]) {
      const w = rowWindow(tops, scroll, 600)
      expect(w.before + (tops[w.end] - tops[w.start]) + w.after).toBe(tops[500])
    }
  })
})
