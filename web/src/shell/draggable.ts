// `v-draggable`: floating panels (calls, cameras, webcam viewers) are moved by their header inside the
// window, and never so far that they could not be grabbed again.
import type { Directive } from 'vue'

export interface DraggableOptions {
  /** CSS selector of the part that moves the panel; the whole panel when absent or not found. */
  handle?: string
}

/** Pixels of the panel that stay inside the window horizontally, and of its top vertically. */
export const KEEP_VISIBLE_X = 60
export const KEEP_VISIBLE_Y = 30

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high)

export function clampPanelPosition(left: number, top: number, width: number, viewWidth: number, viewHeight: number) {
  return {
    left: clamp(left, -(width - KEEP_VISIBLE_X), viewWidth - KEEP_VISIBLE_X),
    top: clamp(top, 0, viewHeight - KEEP_VISIBLE_Y),
  }
}

interface DragState {
  handle: HTMLElement
  onPointerDown: (e: PointerEvent) => void
  end: () => void
}

const states = new WeakMap<HTMLElement, DragState>()

const FORM_CONTROLS = 'input, textarea, select, button'

export const draggable: Directive<HTMLElement, DraggableOptions | undefined> = {
  mounted(el, binding) {
    const selector = binding.value?.handle
    const handle = (selector && el.querySelector<HTMLElement>(selector)) || el
    handle.style.cursor = 'move'
    handle.style.touchAction = 'none'

    let start: { x: number; y: number; left: number; top: number; width: number } | null = null

    const onPointerMove = (e: PointerEvent) => {
      if (!start) return
      const next = clampPanelPosition(
        start.left + (e.clientX - start.x),
        start.top + (e.clientY - start.y),
        start.width,
        window.innerWidth,
        window.innerHeight,
      )
      el.style.left = `${next.left}px`
      el.style.top = `${next.top}px`
    }

    const end = () => {
      start = null
      document.removeEventListener('pointermove', onPointerMove, true)
      document.removeEventListener('pointerup', end, true)
      document.removeEventListener('pointercancel', end, true)
    }

    const onPointerDown = (e: PointerEvent) => {
      if (e.button !== 0) return
      if (e.target instanceof Element && e.target.closest(FORM_CONTROLS)) return
      const box = el.getBoundingClientRect()
      start = { x: e.clientX, y: e.clientY, left: box.left, top: box.top, width: box.width }
      // Pinned where it is, so moving starts from what the user sees whatever the panel's layout was.
      Object.assign(el.style, {
        position: 'fixed',
        left: `${box.left}px`,
        top: `${box.top}px`,
        right: 'auto',
        bottom: 'auto',
        margin: '0',
      })
      document.addEventListener('pointermove', onPointerMove, true)
      document.addEventListener('pointerup', end, true)
      document.addEventListener('pointercancel', end, true)
      e.preventDefault()
    }

    handle.addEventListener('pointerdown', onPointerDown)
    states.set(el, { handle, onPointerDown, end })
  },
  beforeUnmount(el) {
    const state = states.get(el)
    if (!state) return
    state.handle.removeEventListener('pointerdown', state.onPointerDown)
    state.end()
    states.delete(el)
  },
}
