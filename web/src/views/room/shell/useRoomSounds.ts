// The room's sound cues, one player per window shared by every room feature, so that the user's sound
// switches silence all of them in one place.
import { createCueGraph } from './cueGraph'

export interface SoundPrefs {
  disableAll: boolean
  disableWhileTalking: boolean
  disableRoomNotices: boolean
  /** The user holds the microphone or is in a private call. */
  talking: boolean
}

type Gate = 'general' | 'notices'

interface Cue {
  file: string
  volume: number
  gate: Gate
}

const CUES = {
  dm: { file: '/sounds/dm.mp3', volume: 0.6, gate: 'general' },
  mention: { file: '/sounds/mention.mp3', volume: 0.65, gate: 'general' },
  roomJoin: { file: '/sounds/room_join.mp3', volume: 0.45, gate: 'notices' },
  roomLeave: { file: '/sounds/room_leave.wav', volume: 0.45, gate: 'notices' },
  micUp: { file: '/sounds/Mic.mp3', volume: 0.55, gate: 'notices' },
  micDown: { file: '/sounds/Mic_down.mp3', volume: 0.55, gate: 'notices' },
} as const satisfies Record<string, Cue>

export interface PlayableAudio {
  volume: number
  currentTime: number
  readonly ended: boolean
  play(): Promise<unknown> | unknown
}

/**
 * How many voices one cue may have sounding at once. A busy room fires join and leave cues many times a second:
 * the voices of a cue take turns, the one started longest ago playing again once it has finished and a new one
 * made while it still sounds. With this many sounding, a further cue is not played: the same sound overlapping
 * more often is not heard as anything else.
 */
export const MAX_VOICES_PER_CUE = 4

/**
 * The least time between two starts of one cue. In a busy room members come and go many times a second: cues
 * closer than this are heard as one noise anyway, and each start costs the page about half a millisecond.
 */
export const MIN_CUE_SPACING_MS = 250

export interface SoundDeps {
  createAudio(file: string): PlayableAudio
  /** Where a click or key press is awaited when the web view refuses to play without a gesture. */
  gestureTarget: Pick<EventTarget, 'addEventListener' | 'removeEventListener'>
  /** The clock cues are spaced by, in ms; performance.now when not given. */
  now?(): number
  /** Readies what the cues play on, ahead of the first. */
  warm?(): void
}

function browserDeps(): SoundDeps {
  // Cues play on the window's audio graph; a page without one (tests without audio) uses media elements.
  if (typeof AudioContext !== 'function') return { createAudio: (file) => new Audio(file), gestureTarget: document }
  const graph = createCueGraph()
  return { createAudio: graph.voice, warm: graph.warm, gestureTarget: document }
}

export function createRoomSounds(deps: SoundDeps = browserDeps()) {
  const prefs: SoundPrefs = { disableAll: false, disableWhileTalking: false, disableRoomNotices: false, talking: false }

  const generalOpen = () => !prefs.disableAll && !(prefs.disableWhileTalking && prefs.talking)
  const gateOpen = (gate: Gate) => generalOpen() && (gate === 'general' || !prefs.disableRoomNotices)

  // One retry on the next user input: whichever of click and key press comes first removes both.
  function retryOnGesture(audio: PlayableAudio): void {
    const retry = () => {
      deps.gestureTarget.removeEventListener('click', retry)
      deps.gestureTarget.removeEventListener('keydown', retry)
      try {
        Promise.resolve(audio.play()).catch(() => undefined)
      } catch {
        // Still refused: the cue is lost.
      }
    }
    deps.gestureTarget.addEventListener('click', retry)
    deps.gestureTarget.addEventListener('keydown', retry)
  }

  // Per file, the voices made so far in a ring, and where in it the one started longest ago is: a cue asks that
  // one voice alone whether it has finished, however many there are.
  const voices = new Map<string, { ring: PlayableAudio[]; oldest: number }>()

  /** The voice to play `file` on; none while as many as a cue may have are all still sounding. */
  function voiceFor(file: string): PlayableAudio | null {
    let cue = voices.get(file)
    if (!cue) voices.set(file, (cue = { ring: [], oldest: 0 }))
    const { ring } = cue
    const oldest = ring[cue.oldest]
    if (oldest?.ended) {
      // A voice that has ended plays from the beginning again.
      cue.oldest = (cue.oldest + 1) % ring.length
      return oldest
    }
    if (ring.length >= MAX_VOICES_PER_CUE) return null
    // The newest comes just before the oldest in the ring.
    const audio = deps.createAudio(file)
    ring.splice(cue.oldest, 0, audio)
    cue.oldest = (cue.oldest + 1) % ring.length
    return audio
  }

  const now = deps.now ?? (() => performance.now())
  const lastStart = new Map<string, number>()

  function play(cue: Cue): void {
    if (!gateOpen(cue.gate)) return
    const at = now()
    if (at - (lastStart.get(cue.file) ?? -Infinity) < MIN_CUE_SPACING_MS) return
    lastStart.set(cue.file, at)
    start(cue)
  }

  function start(cue: Cue): void {
    try {
      const audio = voiceFor(cue.file)
      if (!audio) return
      audio.volume = cue.volume
      Promise.resolve(audio.play()).catch(() => retryOnGesture(audio))
    } catch {
      // A cue that cannot play is not worth disturbing the room for.
    }
  }

  return {
    setSoundPrefs(next: Partial<SoundPrefs> | null | undefined): void {
      prefs.disableAll = next?.disableAll === true
      prefs.disableWhileTalking = next?.disableWhileTalking === true
      prefs.disableRoomNotices = next?.disableRoomNotices === true
      prefs.talking = next?.talking === true
    },
    playDm: () => play(CUES.dm),
    playMention: () => play(CUES.mention),
    playRoomJoin: () => play(CUES.roomJoin),
    playRoomLeave: () => play(CUES.roomLeave),
    playMicUp: () => play(CUES.micUp),
    playMicDown: () => play(CUES.micDown),
    /** Readies the cues' output while the page is idle, unless the user has silenced every cue. */
    warmUp(): void {
      if (!generalOpen()) return
      try {
        deps.warm?.()
      } catch {
        // The first cue makes it then.
      }
    },
  }
}

export type RoomSounds = ReturnType<typeof createRoomSounds>

let windowSounds: RoomSounds | null = null

/** The window's sound player; every call returns the same one. */
export function useRoomSounds(): RoomSounds {
  if (!windowSounds) windowSounds = createRoomSounds()
  return windowSounds
}
