// A lookup by key over a list that changes many times a second and is read from many places at once: every chat
// line looks up its sender among the room's members. Each key read is tracked on its own, so a change to the list
// redraws only the readers whose entry changed, instead of every line in the chat on each join or leave.
import { shallowRef, watch, type ShallowRef } from 'vue'

export function createKeyedLookup<T>(source: () => readonly T[] | null | undefined, keyOf: (item: T) => unknown): (key: string) => T | undefined {
  let latest: readonly T[] = []
  // Built on demand from `latest`, a plain array, so reading it tracks nothing.
  let entries: Map<string, T> | null = null
  const readers = new Map<string, ShallowRef<T | undefined>>()

  function index(): Map<string, T> {
    if (!entries) {
      entries = new Map()
      for (const item of latest) {
        const key = item ? keyOf(item) : null
        // The first item of a key wins, as in the list's own order.
        if (typeof key === 'string' && !entries.has(key)) entries.set(key, item)
      }
    }
    return entries
  }

  watch(
    source,
    (list) => {
      latest = list ?? []
      entries = null
      if (readers.size === 0) return
      const next = index()
      // A reader is told only when its own entry is another object than before.
      for (const [key, reader] of readers) reader.value = next.get(key)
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
