// A long answer (ten thousand transactions, a thousand tickets) is turned into rows a slice at a time, each
// slice in a task of its own, so the page keeps painting and answering input while it works: no single task
// comes near the 50 ms that make a page feel stuck. A list that fits in one slice is done at once.

/** Resolves in a new task (a message, which unlike a timer is never clamped to 4 ms). */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel()
    channel.port1.onmessage = () => {
      channel.port1.close()
      resolve()
    }
    channel.port2.postMessage(null)
  })
}

/**
 * The mapped list, made `size` items a task. `prepare` runs once, before the first slice, and hands every slice
 * what it shares (looked-up labels, for instance).
 */
export async function mapInSlices<T, R, C>(
  list: readonly T[],
  size: number,
  prepare: () => C,
  map: (item: T, shared: C) => R,
): Promise<R[]> {
  const shared = prepare()
  const out: R[] = []
  for (let at = 0; at < list.length; at += size) {
    if (at > 0) await nextTask()
    const end = Math.min(list.length, at + size)
    for (let i = at; i < end; i++) out.push(map(list[i], shared))
  }
  return out
}
