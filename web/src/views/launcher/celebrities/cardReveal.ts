// The showcase lays its cards out a batch a frame: a keystroke or a new list shows the first batch at once and
// the rest of a screenful over the next frames, so no change of the search text makes a task longer than a
// frame, however many names match. Scrolling near the end asks for another screenful.
import { onBeforeUnmount, ref, watch, type WatchSource } from 'vue'

export interface CardRevealOptions {
  /** Cards added in one frame. */
  perFrame: number
  /** Cards shown before the grid's end has to come near. */
  screenful: number
  /** How many cards there are to show. */
  total: () => number
}

export function useCardReveal(restartOn: WatchSource, { perFrame, screenful, total }: CardRevealOptions) {
  const shown = ref(perFrame)
  let wanted = screenful
  let frame = 0

  function step(): void {
    frame = 0
    const goal = Math.min(wanted, total())
    if (shown.value >= goal) return
    shown.value = Math.min(goal, shown.value + perFrame)
    frame = requestAnimationFrame(step)
  }

  function restart(): void {
    cancelAnimationFrame(frame)
    shown.value = perFrame
    wanted = screenful
    frame = requestAnimationFrame(step)
  }

  watch(restartOn, restart, { immediate: true })
  onBeforeUnmount(() => cancelAnimationFrame(frame))

  return {
    shown,
    /** The end of the grid came near: another screenful follows. */
    more(): void {
      wanted = shown.value + screenful
      if (!frame) frame = requestAnimationFrame(step)
    },
    restart,
  }
}
