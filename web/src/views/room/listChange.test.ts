import { describe, expect, it } from 'vitest'
import { listEdits, type ListEdit } from './listChange'

const [a, b, c, d, e] = [{ n: 'a' }, { n: 'b' }, { n: 'c' }, { n: 'd' }, { n: 'e' }]

/** The edits applied one after another, as their users do. */
function applied<T>(list: readonly T[], edits: ListEdit<T>[]): T[] {
  const out = list.slice()
  for (const edit of edits) {
    if (edit.kind === 'insert') out.splice(edit.at, 0, edit.item)
    else if (edit.kind === 'remove') out.splice(edit.at, 1)
    else out[edit.at] = edit.item
  }
  return out
}

describe('listEdits', () => {
  it.each([
    { name: 'an equal copy', before: [a, b], after: [a, b], edits: [] },
    { name: 'one added at the end', before: [a, b], after: [a, b, c], edits: [{ kind: 'insert', at: 2, item: c }] },
    { name: 'one added in between', before: [a, b], after: [a, c, b], edits: [{ kind: 'insert', at: 1, item: c }] },
    { name: 'one taken out', before: [a, b, c], after: [a, c], edits: [{ kind: 'remove', at: 1, item: b }] },
    { name: 'one replaced', before: [a, b, c], after: [a, d, c], edits: [{ kind: 'replace', at: 1, before: b, item: d }] },
    {
      name: 'one leaves and another joins at the end',
      before: [a, b, c],
      after: [a, c, d],
      edits: [
        { kind: 'remove', at: 1, item: b },
        { kind: 'insert', at: 2, item: d },
      ],
    },
  ])('$name', ({ before, after, edits }) => {
    expect(listEdits(before, after)).toEqual(edits)
  })

  it.each([
    ['moved', [a, b, c, d], [b, a, d, c]],
    ['several in and out', [a, b, c, d, e], [e, c, a, d]],
    ['from nothing', [], [a, b]],
    ['to nothing', [a, b, c], []],
  ])('%s: applying the edits gives the new list', (_case, before, after) => {
    expect(applied(before, listEdits(before, after)!)).toEqual(after)
  })

  it('gives up past the limit', () => {
    expect(listEdits([a, b, c, d], [e, d, c, b], 2)).toBeNull()
    expect(listEdits([], [a, b, c], 2)).toBeNull()
  })
})
