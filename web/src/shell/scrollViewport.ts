// The viewport of a list that draws only the rows in and near its visible part (the lobby's rooms, the room's
// members): where it is scrolled to and how tall it is, kept current as it scrolls and resizes.
import { onBeforeUnmount, onMounted, ref, useTemplateRef } from 'vue'

/** The scrolling element is the template ref named `refKey`; bind `onScroll` to its (passive) scroll event. */
export function useScrollViewport(refKey: string) {
  const viewport = useTemplateRef<HTMLElement>(refKey)
  const scrollTop = ref(0)
  // Until the first layout tells the real height, the window's stands in for it (a list shows no more than the
  // window): asking the element while the page mounts would lay the whole page out there and then, before the
  // rows exist, and then again with them, which delayed the launcher's first rows by tens of milliseconds.
  const viewportHeight = ref(typeof window === 'undefined' ? 0 : window.innerHeight)

  function onScroll(): void {
    scrollTop.value = viewport.value?.scrollTop ?? 0
  }

  let resize: ResizeObserver | null = null
  onMounted(() => {
    const el = viewport.value
    if (!el) return
    if (typeof ResizeObserver !== 'function') {
      viewportHeight.value = el.clientHeight
      return
    }
    // Observers hear of a size once layout has run (the first time before the first paint), when reading it is free.
    resize = new ResizeObserver(() => (viewportHeight.value = el.clientHeight))
    resize.observe(el)
  })
  onBeforeUnmount(() => resize?.disconnect())

  return { scrollTop, viewportHeight, onScroll }
}
