// The private-call sounds: the ring while a call rings here, the ringback while the own call rings at the
// callee, and the hang-up. Each ring has a slot that holds at most one looping element, so a ring started
// again never leaves the earlier one sounding underneath it.
import { playWithRetry, type GestureTarget, type Playable } from './playback'

export const CALL_SOUND_FILES = Object.freeze({
  incoming: '/sounds/incoming.mp3',
  ringback: '/sounds/ringing.mp3',
  hangup: '/sounds/hangup.mp3',
})
export const CALL_SOUND_VOLUME = 0.5

export interface CallAudio extends Playable {
  loop: boolean
  volume: number
  currentTime: number
  pause(): void
}

export interface RingSlot {
  /** Stops what the slot holds, then loops `file`. */
  start(file: string): void
  /** Pauses and rewinds the slot's element and empties the slot. */
  stop(): void
  readonly sounding: boolean
}

export function createRingSlot(createAudio: (file: string) => CallAudio, doc: GestureTarget): RingSlot {
  let element: CallAudio | null = null
  let cancelRetry = () => {}

  function stop(): void {
    cancelRetry()
    cancelRetry = () => {}
    const playing = element
    element = null
    if (!playing) return
    try {
      playing.pause()
      playing.currentTime = 0
    } catch {
      // An element that cannot be paused is dropped all the same.
    }
  }

  return {
    start(file) {
      stop()
      const audio = createAudio(file)
      audio.loop = true
      audio.volume = CALL_SOUND_VOLUME
      element = audio
      // A retry that comes after the ring was stopped or replaced must stay silent.
      cancelRetry = playWithRetry(audio, doc, () => element === audio)
    },
    stop,
    get sounding() {
      return element !== null
    },
  }
}

/** Plays `file` once at the call volume. */
export function playOnce(createAudio: (file: string) => CallAudio, doc: GestureTarget, file: string): void {
  try {
    const audio = createAudio(file)
    audio.loop = false
    audio.volume = CALL_SOUND_VOLUME
    playWithRetry(audio, doc)
  } catch {
    // A sound that cannot play is not worth disturbing the call for.
  }
}
