import { describe, expect, it } from 'vitest'
import { listChange } from './listChange'

const [a, b, c, d] = [{ n: 'a' }, { n: 'b' }, { n: 'c' }, { n: 'd' }]

describe('listChange', () => {
  it.each([
    { name: 'the same list', before: [a, b], after: null, change: { kind: 'same' } },
    { name: 'an equal copy', before: [a, b], after: [a, b], change: { kind: 'same' } },
    { name: 'one added at the end', before: [a, b], after: [a, b, c], change: { kind: 'insert', at: 2, item: c } },
    { name: 'one added in between', before: [a, b], after: [a, c, b], change: { kind: 'insert', at: 1, item: c } },
    { name: 'one taken out', before: [a, b, c], after: [a, c], change: { kind: 'remove', at: 1, item: b } },
    { name: 'the last taken out', before: [a, b, c], after: [a, b], change: { kind: 'remove', at: 2, item: c } },
    { name: 'one replaced', before: [a, b, c], after: [a, d, c], change: { kind: 'replace', at: 1, before: b, item: d } },
    { name: 'two replaced', before: [a, b, c], after: [d, b, a], change: { kind: 'other' } },
    { name: 'one out and one in', before: [a, b, c], after: [a, c, d], change: { kind: 'other' } },
    { name: 'two added', before: [a], after: [a, b, c], change: { kind: 'other' } },
    { name: 'the same length, moved', before: [a, b], after: [b, a], change: { kind: 'other' } },
  ])('$name', ({ before, after, change }) => {
    expect(listChange(before, after ?? before)).toEqual(change)
  })
})
