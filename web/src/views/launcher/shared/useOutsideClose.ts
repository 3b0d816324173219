// Closes a dropdown when the user clicks anywhere but inside it or on its toggle, or presses Escape. The page-wide
// listener exists only while the dropdown is open, and it is added after the click that opened it has finished
// travelling.
import { onBeforeUnmount, watch, type Ref } from 'vue'
import { escapeCloses } from '@/shell/dialogFocus'

export function useOutsideClose(
  open: () => boolean,
  inside: ReadonlyArray<Ref<HTMLElement | null>>,
  close: () => void,
): void {
  function onDocumentClick(event: MouseEvent): void {
    const target = event.target
    if (!(target instanceof Node)) return
    if (inside.some((element) => element.value?.contains(target))) return
    close()
  }
  let armed = false
  let arming: ReturnType<typeof setTimeout> | undefined
  function disarm(): void {
    clearTimeout(arming)
    if (armed) document.removeEventListener('click', onDocumentClick)
    armed = false
  }
  watch(
    open,
    (isOpen) => {
      disarm()
      if (!isOpen) return
      // A task later, not a microtask: microtasks run while the opening click is still on its way up.
      arming = setTimeout(() => {
        document.addEventListener('click', onDocumentClick)
        armed = true
      })
    },
    { immediate: true },
  )
  onBeforeUnmount(disarm)
  escapeCloses(open, close)
}
