// The echo effect of the own microphone: three rooms (hall, conference room, lecture hall), each a
// convolution with a decaying noise tail after a short silence.
export type EchoLevel = 1 | 2 | 3

export interface EchoPreset {
  /** Length of the reverberation tail in seconds; it has fallen by 60 dB at its end. */
  tailSec: number
  /** Silence before the tail, in milliseconds. */
  preDelayMs: number
  /** Gain of the wet path while echo is on. */
  wetGain: number
}

export const ECHO_PRESETS: Readonly<Record<EchoLevel, EchoPreset>> = Object.freeze({
  1: { tailSec: 1.0, preDelayMs: 20, wetGain: 0.18 },
  2: { tailSec: 2.0, preDelayMs: 45, wetGain: 0.32 },
  3: { tailSec: 3.2, preDelayMs: 80, wetGain: 0.48 },
})

export const ECHO_LEVELS: readonly EchoLevel[] = [1, 2, 3]

/** Levels 2 and 3 are kept; anything else is the first room. */
export function normalizeEchoLevel(level: unknown): EchoLevel {
  return level === 2 || level === 3 ? level : 1
}

/** What building an impulse response needs of an audio context. */
export interface ImpulseContext {
  readonly sampleRate: number
  createBuffer(channels: number, length: number, sampleRate: number): AudioBuffer
}

/**
 * A two-channel impulse response: floor(D/1000 · R) silent samples, then floor(T · R) samples of white noise
 * (uniform in −1..1, drawn separately per channel) shaped by e^(−ln(1000) · t / T), t in seconds after the
 * silence, so that the tail has fallen by 60 dB at T.
 */
export function buildImpulseResponse(
  context: ImpulseContext,
  preset: EchoPreset,
  random: () => number = Math.random,
): AudioBuffer {
  const rate = context.sampleRate
  const silence = Math.floor((preset.preDelayMs / 1000) * rate)
  const tail = Math.floor(preset.tailSec * rate)
  const buffer = context.createBuffer(2, silence + tail, rate)
  const decay = Math.log(1000) / preset.tailSec
  for (let channel = 0; channel < 2; channel += 1) {
    const data = buffer.getChannelData(channel)
    for (let i = 0; i < tail; i += 1) {
      data[silence + i] = (random() * 2 - 1) * Math.exp((-decay * i) / rate)
    }
  }
  return buffer
}
