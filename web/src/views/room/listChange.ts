// What changed in a member list, told from the list before and after by comparing the items themselves (no keys,
// no hashing): the store makes a new list for each join, leave or change of one member, and those who follow it
// (some only once a frame, after several such changes) can then mend what they keep for those members instead
// of working everything out again.

export type ListEdit<T> =
  /** `item` came in at `at`. */
  | { kind: 'insert'; at: number; item: T }
  /** `item`, which stood at `at`, went. */
  | { kind: 'remove'; at: number; item: T }
  /** `before`, at `at`, became `item`. */
  | { kind: 'replace'; at: number; before: T; item: T }

/** More edits than this and the whole list is taken again. */
export const MAX_LIST_EDITS = 8

/**
 * The edits that turn `before` into `after`, in order; each `at` is the place in the list as the edits before it
 * left it. Null when it takes more than `limit` edits of one item each.
 */
export function listEdits<T>(before: readonly T[], after: readonly T[], limit = MAX_LIST_EDITS): ListEdit<T>[] | null {
  const edits: ListEdit<T>[] = []
  if (before === after) return edits
  const n = before.length
  const m = after.length
  if (Math.abs(n - m) > limit) return null
  let i = 0
  let j = 0
  while (i < n || j < m) {
    if (i < n && j < m && before[i] === after[j]) {
      i++
      j++
      continue
    }
    if (edits.length >= limit) return null
    if (j >= m || (i + 1 < n && before[i + 1] === after[j])) {
      edits.push({ kind: 'remove', at: j, item: before[i] })
      i++
    } else if (i >= n || (j + 1 < m && before[i] === after[j + 1])) {
      edits.push({ kind: 'insert', at: j, item: after[j] })
      j++
    } else {
      edits.push({ kind: 'replace', at: j, before: before[i], item: after[j] })
      i++
      j++
    }
  }
  return edits
}
