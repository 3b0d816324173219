// The microphone's processing chain while the own member speaks: the input gain, a level meter after it, and
// the echo effect as a wet path beside the dry one, both ending in one stream that is produced.
//
//   source → input gain ─┬─ analyser (meter)
//                        ├─ dry gain (1) ───────────────┐
//                        └─ convolver → wet gain ───────┴─ media-stream destination
import { buildImpulseResponse, ECHO_LEVELS, ECHO_PRESETS, type EchoLevel } from './echo'

export interface ChainSettings {
  gain: number
  echoEnabled: boolean
  echoLevel: EchoLevel
}

export interface VoiceChain {
  /** The processed microphone, the track that is produced. */
  readonly track: MediaStreamTrack | undefined
  setGain(gain: number): void
  setEcho(enabled: boolean, level: EchoLevel): void
  /** The level after the gain, 0 to 1: five times the RMS of the analyser's time-domain bytes, at most 1. */
  readLevel(): number
  close(): void
}

const FFT_SIZE = 1024
const METER_SMOOTHING = 0.2
const WET_TIME_CONSTANT = 0.02

/** Level 0..1 of 8-bit time-domain samples (128 is silence). */
export function levelOfSamples(samples: Uint8Array): number {
  if (samples.length === 0) return 0
  let sum = 0
  for (const byte of samples) {
    const v = (byte - 128) / 128
    sum += v * v
  }
  return Math.min(1, 5 * Math.sqrt(sum / samples.length))
}

export function buildVoiceChain(stream: MediaStream, settings: ChainSettings): VoiceChain {
  const context = new AudioContext()
  // The host allows audio without a gesture; a plain browser may start the context suspended.
  context.resume().catch(() => {})
  // All three rooms are built once per capture, so switching rooms while speaking costs nothing.
  const impulses = Object.fromEntries(
    ECHO_LEVELS.map((level) => [level, buildImpulseResponse(context, ECHO_PRESETS[level])]),
  ) as Record<EchoLevel, AudioBuffer>

  const source = context.createMediaStreamSource(stream)
  const input = context.createGain()
  input.gain.value = settings.gain
  const analyser = context.createAnalyser()
  analyser.fftSize = FFT_SIZE
  analyser.smoothingTimeConstant = METER_SMOOTHING
  const dry = context.createGain()
  dry.gain.value = 1
  const wet = context.createGain()
  wet.gain.value = settings.echoEnabled ? ECHO_PRESETS[settings.echoLevel].wetGain : 0
  const destination = context.createMediaStreamDestination()

  const makeConvolver = (level: EchoLevel) => {
    const node = context.createConvolver()
    node.normalize = true
    node.buffer = impulses[level]
    return node
  }
  let level = settings.echoLevel
  let convolver = makeConvolver(level)

  source.connect(input)
  input.connect(analyser)
  input.connect(dry)
  dry.connect(destination)
  input.connect(convolver)
  convolver.connect(wet)
  wet.connect(destination)

  const samples = new Uint8Array(FFT_SIZE)

  return {
    track: destination.stream.getAudioTracks()[0],
    setGain(gain) {
      input.gain.value = gain
    },
    setEcho(enabled, next) {
      if (next !== level) {
        // A convolver's impulse is swapped by swapping the node: browsers differ on re-setting `buffer`.
        const replacement = makeConvolver(next)
        input.connect(replacement)
        replacement.connect(wet)
        input.disconnect(convolver)
        convolver.disconnect()
        convolver = replacement
        level = next
      }
      wet.gain.setTargetAtTime(enabled ? ECHO_PRESETS[next].wetGain : 0, context.currentTime, WET_TIME_CONSTANT)
    },
    readLevel() {
      analyser.getByteTimeDomainData(samples)
      return levelOfSamples(samples)
    },
    close() {
      try {
        source.disconnect()
      } catch {
        // Nothing connected any more.
      }
      context.close().catch(() => {})
    },
  }
}
