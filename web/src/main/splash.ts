// The splash is part of index.html so the window shows something before any script has loaded; once the
// application has mounted it fades out and leaves the page.

const SPLASH_ID = 'app-splash'
/** Longer than the 280-ms fade, for when no transitionend arrives (hidden window, no compositor). */
const REMOVE_AFTER_MS = 600

export function dismissSplash(doc: Document = document): void {
  const splash = doc.getElementById(SPLASH_ID)
  if (!splash) return
  requestAnimationFrame(() => {
    let timer = 0
    const remove = () => {
      clearTimeout(timer)
      splash.removeEventListener('transitionend', onTransitionEnd)
      splash.remove()
    }
    const onTransitionEnd = (e: Event) => {
      if (e.target === splash) remove()
    }
    splash.addEventListener('transitionend', onTransitionEnd)
    timer = window.setTimeout(remove, REMOVE_AFTER_MS)
    splash.classList.add('is-hidden')
  })
}
