import { describe, expect, it } from 'vitest'
import type { ChatEntry } from './chatEntries'
import { appendCapped, blocksOf, replaceLine } from './chatLog'

const line = (key: number, id: string | number = `m${key}`) => ({ id, key, content: `line ${key}` }) as ChatEntry
const keysOf = (blocks: ReturnType<typeof blocksOf>) => blocks.map((b) => b.lines.map((l) => l.key))

describe('appendCapped', () => {
  it.each([
    { list: [1, 2], add: [3], cap: 5, out: [1, 2, 3] },
    { list: [1, 2, 3], add: [4], cap: 3, out: [2, 3, 4] },
    { list: [1, 2], add: [3, 4, 5, 6], cap: 3, out: [4, 5, 6] },
    { list: [], add: [1, 2], cap: 2, out: [1, 2] },
  ])('$list + $add within $cap', ({ list, add, cap, out }) => {
    const next = appendCapped(list, add, cap)
    expect(next).toEqual(out)
    expect(next).not.toBe(list)
  })
})

describe('replaceLine', () => {
  it('changes one line in a new list and keeps the list without that line', () => {
    const list = [line(1), line(2)]
    const next = replaceLine(list, 'm2', (l) => ({ ...l, content: 'sent' }))
    expect(next.map((l) => l.content)).toEqual(['line 1', 'sent'])
    expect(next[0]).toBe(list[0])
    expect(replaceLine(list, 'nope', (l) => l)).toBe(list)
  })
})

describe('blocksOf', () => {
  it('groups lines by key and keeps the blocks whose lines did not change', () => {
    const lines = [30, 31, 32, 33, 64].map((k) => line(k))
    const first = blocksOf(lines, [], 32)
    expect(keysOf(first)).toEqual([[30, 31], [32, 33], [64]])
    // A line added at the end and one trimmed from the start: only the first and last blocks are new.
    const moved = [...lines.slice(1), line(65)]
    const next = blocksOf(moved, first, 32)
    expect(keysOf(next)).toEqual([[31], [32, 33], [64, 65]])
    expect(next[0]).not.toBe(first[0])
    expect(next[1]).toBe(first[1])
    expect(next[2]).not.toBe(first[2])
    // A changed line makes its block new.
    const changed = moved.slice()
    changed[1] = { ...changed[1], content: 'sent' }
    expect(blocksOf(changed, next, 32).map((b, i) => b === next[i])).toEqual([true, false, true])
  })

  it('gives lines held back and shown after newer ones a block of their own', () => {
    const blocks = blocksOf([line(1), line(40), line(2), line(3)], [], 32)
    expect(keysOf(blocks)).toEqual([[1], [40], [2, 3]])
    expect(new Set(blocks.map((b) => b.id)).size).toBe(3)
  })
})
