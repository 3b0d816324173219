// A lookup by key over a list that changes many times a second and is read from many places at once: every chat
// line looks up its sender among the room's members. Each key read is tracked on its own, so a change to the list
// redraws only the readers whose entry changed, instead of every line in the chat on each join or leave.
import { shallowRef, toRaw, watch, type ShallowRef } from 'vue'
import { listEdits } from './listChange'

export function createKeyedLookup<T>(source: () => readonly T[] | null | undefined, keyOf: (item: T) => unknown): (key: string) => T | undefined {
  let latest: readonly T[] = []
  // Built on demand from `latest`, a plain array, so reading it tracks nothing; afterwards a join, leave or change
  // of one item mends it for that item's key alone.
  let entries: Map<string, T> | null = null
  /** How many items carry each key, so that a leave knows without a search whether the key goes with it. */
  let counts = new Map<string, number>()
  const readers = new Map<string, ShallowRef<T | undefined>>()
  const keyText = (item: T | null | undefined): string | null => {
    const key = item ? keyOf(item) : null
    return typeof key === 'string' ? key : null
  }

  function index(): Map<string, T> {
    if (!entries) {
      entries = new Map()
      counts = new Map()
      for (const item of latest) {
        const key = keyText(item)
        if (key === null) continue
        counts.set(key, (counts.get(key) ?? 0) + 1)
        // The first item of a key wins, as in the list's own order.
        if (!entries.has(key)) entries.set(key, item)
      }
    }
    return entries
  }

  /** The first item of `key` in the list. */
  const firstOf = (key: string): T | undefined => latest.find((item) => keyText(item) === key)

  /** Mends the index for one item that came (+1) or went (-1); the key whose entry it may have changed. */
  function mend(item: T, delta: 1 | -1): string | null {
    const key = keyText(item)
    if (!entries || key === null) return null
    const left = (counts.get(key) ?? 0) + delta
    if (left <= 0) {
      counts.delete(key)
      entries.delete(key)
      return key
    }
    counts.set(key, left)
    if (delta > 0 && left === 1) entries.set(key, item)
    // Two items of one key (two members of one name): the list says which comes first.
    else if (delta > 0 || entries.get(key) === item) entries.set(key, firstOf(key) as T)
    return key
  }

  function tell(key: string | null): void {
    const reader = key === null ? undefined : readers.get(key)
    if (reader && entries) reader.value = entries.get(key as string)
  }

  watch(
    source,
    (list) => {
      const before = latest
      // The items as they are, not through the store's proxies: they are replaced, never changed in place.
      latest = toRaw(list) ?? []
      const edits = entries ? listEdits(before, latest) : null
      if (!edits) {
        entries = null
        if (readers.size === 0) return
        const next = index()
        // A reader is told only when its own entry is another object than before.
        for (const [key, reader] of readers) reader.value = next.get(key)
        return
      }
      const keys = new Set<string | null>()
      for (const change of edits) {
        if (change.kind !== 'insert') keys.add(mend(change.kind === 'remove' ? change.item : change.before, -1))
        if (change.kind !== 'remove') keys.add(mend(change.item, 1))
      }
      for (const key of keys) tell(key)
    },
    { immediate: true, flush: 'sync' },
  )

  return (key) => {
    let reader = readers.get(key)
    if (!reader) {
      reader = shallowRef(index().get(key))
      readers.set(key, reader)
    }
    return reader.value
  }
}
