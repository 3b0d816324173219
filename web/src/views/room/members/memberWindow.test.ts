import { describe, expect, it } from 'vitest'
import { OVERSCAN_ROWS, rowHeights, rowTop, rowWindow, UNMEASURED_HEIGHT } from './memberWindow'

describe('member list window', () => {
  const heights = (tall: boolean[]) => rowHeights(tall, (t) => t)
  const plain = (n: number) => heights(Array.from({ length: n }, () => false))

  it('stacks 40-px rows and 55-px rows of bold VIPs', () => {
    const h = heights([false, true, false, true, true, false])
    expect([0, 1, 2, 3, 4, 5, 6].map((i) => rowTop(h, i))).toEqual([0, 40, 95, 135, 190, 245, 285])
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

  it('finds the rows under the scroll position among tall ones, and the parts add up to the whole list', () => {
    const tall = Array.from({ length: 500 }, (_, i) => i % 7 === 0)
    const h = heights(tall)
    // The same list summed row by row.
    const tops = [0]
    for (const t of tall) tops.push(tops[tops.length - 1] + (t ? 55 : 40))
    for (const scroll of [0, 1234, 9000, 1e9]) {
      const w = rowWindow(h, scroll, 600)
      let first = 0
      while (first < 499 && tops[first + 1] <= scroll) first++
      expect(w.start).toBe(Math.max(0, first - OVERSCAN_ROWS))
      expect(w.before).toBe(tops[w.start])
      expect(w.before + (tops[w.end] - tops[w.start]) + w.after).toBe(tops[500])
    }
  })
})
