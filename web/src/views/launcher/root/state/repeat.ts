// The panel's timers that outlive a tab (the heartbeat, the online-users polling) ask the service at once and
// then at a fixed pace, and never start a request while their previous one is still unanswered: on a slow link
// the turns are skipped rather than piled up.

/** Runs `task` at once and every `everyMs`; a turn is skipped while the task still runs or `busy` says so. */
export function repeatWithoutOverlap(task: () => Promise<unknown>, everyMs: number, busy: () => boolean = () => false): () => void {
  let running = false
  const turn = async () => {
    if (running || busy()) return
    running = true
    try {
      await task()
    } catch {
      // The task reports its own failures; the pace goes on.
    } finally {
      running = false
    }
  }
  const timer = setInterval(() => void turn(), everyMs)
  void turn()
  return () => clearInterval(timer)
}
