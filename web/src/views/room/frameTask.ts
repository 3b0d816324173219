// Work that should run at most once per frame, just before the page is drawn, however often it is asked for in
// between: in a busy room events arrive several to a frame. Where there are no frames (tests without a page),
// it runs at once.
export function frameTask(run: () => void) {
  let pending = 0
  return {
    request(): void {
      if (typeof requestAnimationFrame !== 'function') return run()
      if (pending) return
      pending = requestAnimationFrame(() => {
        pending = 0
        run()
      })
    },
    cancel(): void {
      if (pending) cancelAnimationFrame(pending)
      pending = 0
    },
  }
}
