import { describe, expect, test } from 'vitest'
import { buildImpulseResponse, ECHO_PRESETS, normalizeEchoLevel, type ImpulseContext } from './echo'
import { levelOfSamples } from './voiceChain'

/** Enough of an audio context to build buffers: plain arrays per channel. */
function bufferContext(sampleRate: number): ImpulseContext {
  return {
    sampleRate,
    createBuffer(channels, length, rate) {
      const data = Array.from({ length: channels }, () => new Float32Array(length))
      const buffer = { numberOfChannels: channels, length, sampleRate: rate, getChannelData: (c: number) => data[c] }
      return buffer as unknown as AudioBuffer
    },
  }
}

describe('echo impulse responses', () => {
  test.each([
    { level: 1, silence: 960, length: 960 + 48000 },
    { level: 2, silence: 2160, length: 2160 + 96000 },
    { level: 3, silence: 3840, length: 3840 + 153600 },
  ] as const)('level $level at 48 kHz: $silence silent samples, then the tail', ({ level, silence, length }) => {
    const buffer = buildImpulseResponse(bufferContext(48000), ECHO_PRESETS[level], () => 1)

    expect(buffer.numberOfChannels).toBe(2)
    expect(buffer.length).toBe(length)
    const left = buffer.getChannelData(0)
    expect(left.slice(0, silence).every((v) => v === 0)).toBe(true)
    expect(left[silence]).toBe(1)
    // With the noise pinned to 1 the samples are the envelope: 60 dB down at the end of the tail.
    expect(left[length - 1]).toBeCloseTo(0.001, 4)
  })

  test('each channel draws its own noise', () => {
    let draws = 0
    const buffer = buildImpulseResponse(bufferContext(1000), ECHO_PRESETS[1], () => (draws++ < 1000 ? 1 : 0))

    expect(draws).toBe(2000)
    expect(buffer.getChannelData(0)[20]).toBe(1)
    expect(buffer.getChannelData(1)[20]).toBe(-1)
  })

  test.each([
    [1, 1],
    [2, 2],
    [3, 3],
    [5, 1],
    [0, 1],
    ['3', 1],
    [null, 1],
  ])('level %j is used as %i', (level, expected) => {
    expect(normalizeEchoLevel(level)).toBe(expected)
  })
})

const alternating = (high: number, low: number) => Uint8Array.from({ length: 1024 }, (_, i) => (i % 2 ? high : low))

describe('the microphone meter', () => {
  test.each([
    { name: 'silence', samples: new Uint8Array(1024).fill(128), expected: 0 },
    { name: 'a quiet hum (RMS 1/16)', samples: alternating(136, 120), expected: 5 / 16 },
    { name: 'a loud signal, capped', samples: alternating(255, 0), expected: 1 },
  ])('$name reads $expected', ({ samples, expected }) => {
    expect(levelOfSamples(samples)).toBeCloseTo(expected, 5)
  })
})
