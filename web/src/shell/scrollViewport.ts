// The viewport of a list that draws only the rows in and near its visible part (the lobby's rooms, the room's
// members): where it is scrolled to and how tall it is, kept current as it scrolls and resizes.
import { onBeforeUnmount, onMounted, ref, useTemplateRef } from 'vue'

/** The scrolling element is the template ref named `refKey`; bind `onScroll` to its (passive) scroll event. */
export function useScrollViewport(refKey: string) {
  const viewport = useTemplateRef<HTMLElement>(refKey)
  const scrollTop = ref(0)
  const viewportHeight = ref(0)

  function onScroll(): void {
    scrollTop.value = viewport.value?.scrollTop ?? 0
  }

  let resize: ResizeObserver | null = null
  onMounted(() => {
    const el = viewport.value
    if (!el) return
    viewportHeight.value = el.clientHeight
    if (typeof ResizeObserver === 'function') {
      resize = new ResizeObserver(() => (viewportHeight.value = el.clientHeight))
      resize.observe(el)
    }
  })
  onBeforeUnmount(() => resize?.disconnect())

  return { scrollTop, viewportHeight, onScroll }
}
