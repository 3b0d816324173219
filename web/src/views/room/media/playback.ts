// Starting a media element that the web view may refuse to play before the user has touched the page. The
// engines' elements play without a gesture in the host, but not always in a plain browser: a refused start is
// tried once more on the next click or key press anywhere in the document (whichever comes first removes
// both listeners).

export interface Playable {
  play(): Promise<unknown> | undefined | void
}

export type GestureTarget = Pick<Document, 'addEventListener' | 'removeEventListener'>

/** A received track playing on an element of its own, hidden in the document. */
export interface HiddenAudio {
  element: HTMLAudioElement
  /** Removes a pending retry of playback on the next click or key press. */
  cancelRetry(): void
}

/**
 * Plays `element`; a start refused for want of a gesture is retried once, provided `stillWanted` (asked at
 * the retry) says the element is still meant to sound. Returns the call that drops a pending retry.
 */
export function playWithRetry(element: Playable, doc: GestureTarget, stillWanted: () => boolean = () => true): () => void {
  let cancel = () => {}
  let started: Promise<unknown> | undefined | void
  try {
    started = element.play()
  } catch {
    return cancel
  }
  started?.catch((error: unknown) => {
    if ((error as { name?: string } | null)?.name !== 'NotAllowedError') return
    const retry = () => {
      cancel()
      if (!stillWanted()) return
      try {
        element.play()?.catch(() => {})
      } catch {
        // Refused again: the sound is lost.
      }
    }
    cancel = () => {
      doc.removeEventListener('click', retry, true)
      doc.removeEventListener('keydown', retry, true)
    }
    doc.addEventListener('click', retry, true)
    doc.addEventListener('keydown', retry, true)
  })
  return () => cancel()
}

/** Plays `stream` on a new hidden audio element of `doc`; `prepare` sets it up (volume, output) before it starts. */
export function playHidden(doc: Document, stream: MediaStream, prepare: (element: HTMLAudioElement) => void): HiddenAudio {
  const element = doc.createElement('audio')
  element.autoplay = true
  element.setAttribute('playsinline', '')
  element.srcObject = stream
  prepare(element)
  element.hidden = true
  element.style.display = 'none'
  doc.body.appendChild(element)
  return { element, cancelRetry: playWithRetry(element, doc) }
}

/** Stops and removes what `playHidden` made. */
export function removeHidden({ element, cancelRetry }: HiddenAudio): void {
  cancelRetry()
  element.srcObject = null
  element.remove()
}
