// What one change of a member list was, told from the list before and after by comparing the items themselves
// (no keys, no hashing): the store makes a new list for each join, leave or change of one member, and those who
// follow it can then mend what they keep for that one member instead of working everything out again.

export type ListChange<T> =
  | { kind: 'same' }
  | { kind: 'insert'; at: number; item: T }
  | { kind: 'remove'; at: number; item: T }
  | { kind: 'replace'; at: number; before: T; item: T }
  /** Anything more: the whole list is to be taken again. */
  | { kind: 'other' }

const OTHER = { kind: 'other' } as const

/** `after` as one insertion, removal or replacement of an item of `before`, when it is one. */
export function listChange<T>(before: readonly T[], after: readonly T[]): ListChange<T> {
  if (before === after) return { kind: 'same' }
  const n = before.length
  const m = after.length
  let at = 0
  const common = Math.min(n, m)
  while (at < common && before[at] === after[at]) at++
  if (m === n) {
    if (at === n) return { kind: 'same' }
    for (let j = at + 1; j < n; j++) if (before[j] !== after[j]) return OTHER
    return { kind: 'replace', at, before: before[at], item: after[at] }
  }
  if (m === n + 1) {
    for (let j = at; j < n; j++) if (before[j] !== after[j + 1]) return OTHER
    return { kind: 'insert', at, item: after[at] }
  }
  if (m === n - 1) {
    for (let j = at; j < m; j++) if (before[j + 1] !== after[j]) return OTHER
    return { kind: 'remove', at, item: before[at] }
  }
  return OTHER
}
