// Two guards the panel's requests share. Lists are loaded again and again (each tab entry reloads), and an
// answer that arrives after a newer request must not replace the newer one's rows; and an action sent once
// must not be sent again by a second click while its answer is still on the way.
import { shallowRef } from 'vue'

/** Numbers the requests of one list; only the latest one's answer is taken. */
export function createLatest() {
  let seq = 0
  return {
    next: () => ++seq,
    isLatest: (ticket: number) => ticket === seq,
  }
}

/** Actions in flight by name: a second start of a running action does nothing. */
export function createRunning() {
  const running = shallowRef<ReadonlySet<string>>(new Set())
  const mark = (key: string, on: boolean) => {
    const next = new Set(running.value)
    if (on) next.add(key)
    else next.delete(key)
    running.value = next
  }
  /** Runs `action` unless `key` is running; resolves when it has settled (false when it did not run). */
  async function run(key: string, action: () => Promise<unknown>): Promise<boolean> {
    if (running.value.has(key)) return false
    mark(key, true)
    try {
      await action()
    } finally {
      mark(key, false)
    }
    return true
  }
  return { run, isRunning: (key: string) => running.value.has(key) }
}

export type Running = ReturnType<typeof createRunning>
