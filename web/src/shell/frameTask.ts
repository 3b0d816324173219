// Work that should run at most once per frame, just before the page is drawn, however often it is asked for in
// between: in a busy room events arrive several to a frame. Where there are no frames (tests without a page),
// it runs at once.
//
// With a gap, a run asked for within that time of the last one waits until the gap has passed: the first change
// after a quiet moment is drawn on the next frame, and a steady stream of changes is drawn a few times a second
// instead of on every frame, each drawing costing the page its layout and paint once for all of them.
/**
 * The gap of the lists that busy rooms and a busy lobby keep changing (the chat, the members, the rooms): a few
 * drawings a second keep up with any stream of changes, and a change after a quiet moment is still drawn at once.
 */
export const BUSY_DRAW_GAP_MS = 250

/**
 * When a run that came at `last` may run again. Runs that wait out a gap wait for the same moments, the multiples
 * of the gap on the page's clock: in a busy room the chat and the member list are then drawn in one frame (the
 * page laid out and painted once for both) instead of each in frames of their own. Two runs are at least half
 * a gap apart.
 */
function afterGap(last: number, gapMs: number): number {
  return gapMs > 0 ? Math.ceil((last + gapMs / 2) / gapMs) * gapMs : last
}

export function frameTask(run: () => void, gapMs = 0) {
  let pending = 0
  let timer: ReturnType<typeof setTimeout> | undefined
  let last = -Infinity

  const onFrame = (now: number) => {
    pending = 0
    last = now
    run()
  }
  const frame = () => {
    if (!pending) pending = requestAnimationFrame(onFrame)
  }
  const clearTimer = () => {
    clearTimeout(timer)
    timer = undefined
  }

  return {
    /** A run on a coming frame, no sooner than the gap after the last one. */
    request(): void {
      if (typeof requestAnimationFrame !== 'function') return run()
      if (pending || timer !== undefined) return
      const wait = afterGap(last, gapMs) - performance.now()
      if (wait <= 0) return frame()
      timer = setTimeout(() => {
        timer = undefined
        frame()
      }, wait)
    },
    /** A run on the next frame, whatever the gap: for what the user has just asked for. */
    requestNext(): void {
      if (typeof requestAnimationFrame !== 'function') return run()
      clearTimer()
      frame()
    },
    cancel(): void {
      if (pending) cancelAnimationFrame(pending)
      pending = 0
      clearTimer()
    },
  }
}

/**
 * `apply` for each item pushed, in the order pushed, all of them at once when a frame comes (after the gap): the
 * page then works out and draws the state they lead to once, however many came in between.
 */
export function inBatches<T>(apply: (item: T) => void, gapMs = 0) {
  let queue: T[] = []
  const applyAll = () => {
    const items = queue
    queue = []
    items.forEach(apply)
  }
  const task = frameTask(applyAll, gapMs)
  return {
    push(item: T): void {
      queue.push(item)
      task.request()
    },
    /** Applies what waits now, for a reader that must see every item pushed so far. */
    flush(): void {
      task.cancel()
      applyAll()
    },
    cancel(): void {
      task.cancel()
      queue = []
    },
  }
}
