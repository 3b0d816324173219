// The room's sound cues on one audio graph of the window. A media element per cue ran the engine's whole media
// pipeline on the page's own thread at every start (loading, winding back, a dozen events: about a millisecond
// for each join or leave of a busy room); a decoded sound started on the graph costs the page a few microseconds
// and plays on the audio thread. Each cue file is loaded and decoded once, when first played.
import type { PlayableAudio } from './useRoomSounds'

/** With no cue sounding for this long the graph is suspended: an idle window keeps no audio running. */
export const IDLE_SUSPEND_MS = 3000

/** The part of an AudioContext the cues use. */
export interface CueContext {
  readonly state: string
  readonly destination: AudioNode
  createBufferSource(): AudioBufferSourceNode
  createGain(): GainNode
  decodeAudioData(data: ArrayBuffer): Promise<AudioBuffer>
  resume(): Promise<void>
  suspend(): Promise<void>
}

export interface CueGraphDeps {
  makeContext(): CueContext
  /** The bytes of a cue file. */
  load(file: string): Promise<ArrayBuffer>
  /** Whether the user is interacting with the page right now (a click or key press being handled). */
  userActive(): boolean
  setTimer(run: () => void, ms: number): unknown
  clearTimer(timer: unknown): void
}

/**
 * A file of the application's bundle as bytes. The desktop host serves its pages from a scheme of its own, which
 * its engine lets XMLHttpRequest read but not fetch.
 */
export function loadBundleFile(file: string): Promise<ArrayBuffer> {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest()
    request.open('GET', file)
    request.responseType = 'arraybuffer'
    request.onload = () =>
      request.status === 200 && request.response instanceof ArrayBuffer
        ? resolve(request.response)
        : reject(new Error(`${file}: ${request.status}`))
    request.onerror = () => reject(new Error(`${file} could not be read`))
    request.send()
  })
}

const browserGraphDeps = (): CueGraphDeps => ({
  makeContext: () => new AudioContext(),
  load: loadBundleFile,
  userActive: () => navigator.userActivation?.isActive ?? false,
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
})

export interface CueGraph {
  /** A voice for `file`; each voice has its own volume. */
  voice(file: string): PlayableAudio
  /**
   * Makes the graph ahead of the first cue, for a moment the page has nothing else to do: the engine's first
   * graph of a session opens the sound output while the page's thread waits (about 0.2 s on a desktop without
   * a sound server), which froze a room at its first arrival. Left silent, it is suspended like an idle graph.
   */
  warm(): void
}

/** Cue voices that play on one shared graph. */
export function createCueGraph(deps: CueGraphDeps = browserGraphDeps()): CueGraph {
  let context: CueContext | null = null
  // Until the graph has run once, a graph that is not running is one the engine has not yet let sound (no user
  // interaction so far); after that, it is one suspended here while idle, which resumes when asked.
  let hasRun = false
  let sounding = 0
  let idleTimer: unknown = null
  const decoded = new Map<string, Promise<AudioBuffer>>()

  const graph = (): CueContext => {
    if (!context) context = deps.makeContext()
    if (context.state === 'running') hasRun = true
    return context
  }

  function buffer(file: string): Promise<AudioBuffer> {
    let pending = decoded.get(file)
    if (!pending) {
      pending = deps.load(file).then((bytes) => graph().decodeAudioData(bytes))
      // A file that could not be had is asked for again at its next cue.
      pending.catch(() => decoded.delete(file))
      decoded.set(file, pending)
    }
    return pending
  }

  function stopIdleTimer(): void {
    if (idleTimer !== null) deps.clearTimer(idleTimer)
    idleTimer = null
  }

  function ended(): void {
    sounding -= 1
    if (sounding === 0) suspendWhenIdle()
  }

  function suspendWhenIdle(): void {
    stopIdleTimer()
    idleTimer = deps.setTimer(() => {
      idleTimer = null
      if (sounding === 0 && context?.state === 'running') void context.suspend().catch(() => undefined)
    }, IDLE_SUSPEND_MS)
  }

  function warm(): void {
    if (context) return
    graph()
    suspendWhenIdle()
  }

  function makeVoice(file: string): PlayableAudio {
    let gain: GainNode | null = null
    const voice: PlayableAudio & { ended: boolean } = {
      volume: 1,
      currentTime: 0,
      ended: true,
      async play() {
        voice.ended = false
        try {
          const sound = await buffer(file)
          const cues = graph()
          if (cues.state !== 'running') {
            // Refused so far: the cue is tried again at the user's next click or key press.
            if (!hasRun && !deps.userActive()) throw new Error('NotAllowedError')
            void cues.resume().catch(() => undefined)
          }
          if (!gain) {
            gain = cues.createGain()
            gain.connect(cues.destination)
          }
          gain.gain.value = voice.volume
          const source = cues.createBufferSource()
          source.buffer = sound
          source.connect(gain)
          source.onended = () => {
            source.disconnect()
            voice.ended = true
            ended()
          }
          source.start()
          sounding += 1
          stopIdleTimer()
        } catch (error) {
          voice.ended = true
          throw error
        }
      },
    }
    return voice
  }

  return { voice: makeVoice, warm }
}
