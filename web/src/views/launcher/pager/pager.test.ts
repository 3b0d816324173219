import { describe, expect, it } from 'vitest'
import { buildPageList, clampPage, pageCount, pageSlice } from './pager'

const rows = (n: number) => Array.from({ length: n }, (_, i) => i)

describe('pager', () => {
  it.each([
    [0, 1],
    [1, 1],
    [10, 1],
    [11, 2],
    [40, 4],
  ])('%i rows make %i pages', (n, pages) => {
    expect(pageCount(rows(n))).toBe(pages)
  })

  it('shows ten rows a page; page 2 of eleven rows shows one', () => {
    expect(pageSlice(rows(11), 1)).toEqual(rows(10))
    expect(pageSlice(rows(11), 2)).toEqual([10])
    expect(pageSlice(null, 1)).toEqual([])
  })

  it.each([
    [1, 10, [1, 2, '…', 10]],
    [5, 10, [1, '…', 4, 5, 6, '…', 10]],
    [4, 10, [1, '…', 3, 4, 5, '…', 10]],
    [2, 3, [1, 2, 3]],
    [3, 5, [1, 2, 3, 4, 5]],
    [1, 4, [1, 2, '…', 4]],
    [10, 10, [1, '…', 9, 10]],
    [1, 1, [1]],
    [1, 0, [1]],
  ])('page %i of %i shows %j', (current, total, entries) => {
    expect(buildPageList(current, total)).toEqual(entries)
  })

  it.each([
    ['abc', 4, 1],
    [0, 4, 1],
    [undefined, 4, 1],
    [99, 4, 4],
    [-2, 4, 1],
    [2.9, 4, 2],
    ['3', 4, 3],
  ])('going to %j of %i goes to %i', (value, total, page) => {
    expect(clampPage(value, total)).toBe(page)
  })
})
