// Leaving the room when the page goes away. Closing the window (by any means) fires the page's unload warning,
// and in the browser flow the page is unmounted instead; either may come first, and both may come. The steps
// run in the given order, once: the engines let go of their media before the store says goodbye, so the
// service never sees a member leave while its producers are still open.

export interface TeardownStep {
  name: string
  run: () => void
}

/** Returns the function that runs the steps once; a failing step does not stop the ones after it. */
export function createTeardown(steps: () => TeardownStep[]): () => void {
  let done = false
  return () => {
    if (done) return
    done = true
    for (const step of steps()) {
      try {
        step.run()
      } catch {
        // Each step is a best effort while the page is going away.
      }
    }
  }
}
