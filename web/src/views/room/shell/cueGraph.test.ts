import { describe, expect, it } from 'vitest'
import { createCueGraph, IDLE_SUSPEND_MS } from './cueGraph'

interface FakeSource {
  buffer: unknown
  started: number
  onended: (() => void) | null
  connect(node: unknown): void
  disconnect(): void
  start(): void
}

/** An audio graph that records what is started on it, loads that fail where told, and timers run by hand. */
function fixture({ state = 'running', loads = {} as Record<string, 'fail'> } = {}) {
  const sources: Array<FakeSource & { volume: number }> = []
  const calls: string[] = []
  const timers: Array<{ run: () => void; ms: number; cleared: boolean }> = []
  let active = false
  const context = {
    state,
    destination: {} as AudioNode,
    createGain() {
      const gain = { gain: { value: 1 }, connect: () => undefined }
      return gain as unknown as GainNode
    },
    createBufferSource() {
      let gain: { gain: { value: number } } | null = null
      const source = {
        buffer: null as unknown,
        started: 0,
        onended: null,
        volume: NaN,
        connect(node: { gain: { value: number } }) {
          gain = node
        },
        disconnect() {},
        start() {
          source.started += 1
          source.volume = gain?.gain.value ?? NaN
        },
      }
      sources.push(source)
      return source as unknown as AudioBufferSourceNode
    },
    decodeAudioData: async (bytes: ArrayBuffer) => ({ decodedFrom: bytes }) as unknown as AudioBuffer,
    async resume() {
      calls.push('resume')
      context.state = 'running'
    },
    async suspend() {
      calls.push('suspend')
      context.state = 'suspended'
    },
  }
  const loaded: string[] = []
  let made = 0
  const { voice, warm } = createCueGraph({
    makeContext: () => ((made += 1), context),
    load: async (file) => {
      loaded.push(file)
      if (loads[file] === 'fail') {
        delete loads[file]
        throw new Error('404')
      }
      return new ArrayBuffer(8)
    },
    userActive: () => active,
    setTimer: (run, ms) => {
      const timer = { run, ms, cleared: false }
      timers.push(timer)
      return timer
    },
    clearTimer: (timer) => void ((timer as { cleared: boolean }).cleared = true),
  })
  const runTimers = () => timers.filter((t) => !t.cleared).forEach((t) => ((t.cleared = true), t.run()))
  return { voice, warm, made: () => made, context, sources, calls, loaded, timers, runTimers, setActive: (on: boolean) => (active = on) }
}

describe('cue graph', () => {
  it('loads each file once, and starts every play of a voice at its volume', async () => {
    const f = fixture()
    const join = f.voice('/sounds/room_join.mp3')
    const join2 = f.voice('/sounds/room_join.mp3')
    const leave = f.voice('/sounds/room_leave.wav')
    join.volume = 0.45
    await Promise.all([join.play(), join2.play(), leave.play()])
    expect(f.loaded).toEqual(['/sounds/room_join.mp3', '/sounds/room_leave.wav'])
    expect(f.sources.map((s) => [s.started, s.volume])).toEqual([
      [1, 0.45],
      [1, 1],
      [1, 1],
    ])
    expect([join.ended, leave.ended]).toEqual([false, false])
    f.sources[0].onended?.()
    expect(join.ended).toBe(true)
    await join.play()
    expect(f.sources).toHaveLength(4)
  })

  it.each([
    ['the user is not interacting: refused, nothing queued', false, true],
    ['inside a click or key press: resumed and started', true, false],
  ])('a graph the engine has not yet let sound, %s', async (_case, active, refused) => {
    const f = fixture({ state: 'suspended' })
    f.setActive(active)
    const played = f.voice('/sounds/dm.mp3').play()
    if (refused) await expect(played).rejects.toThrow('NotAllowedError')
    else await played
    expect(f.sources.filter((s) => s.started)).toHaveLength(refused ? 0 : 1)
    expect(f.calls).toEqual(refused ? [] : ['resume'])
  })

  it('suspends once nothing has sounded for a while, and resumes for the next cue without a gesture', async () => {
    const f = fixture()
    const mic = f.voice('/sounds/Mic.mp3')
    await mic.play()
    await f.voice('/sounds/Mic_down.mp3').play()
    f.sources[0].onended?.()
    expect(f.timers).toHaveLength(0)
    f.sources[1].onended?.()
    expect(f.timers.map((t) => t.ms)).toEqual([IDLE_SUSPEND_MS])

    // A cue before the time is up keeps the graph running.
    await mic.play()
    expect(f.timers[0].cleared).toBe(true)
    f.sources[2].onended?.()
    f.runTimers()
    expect(f.calls).toEqual(['suspend'])

    await mic.play()
    expect(f.calls).toEqual(['suspend', 'resume'])
    expect(f.sources[3].started).toBe(1)
  })

  it.each([
    ['the engine lets it sound: suspended while silent, resumed by the first cue', 'running', ['suspend', 'resume'], 1],
    ['the engine has not let it sound yet: the first cue still waits for a gesture', 'suspended', [], 0],
  ])('a graph warmed ahead of its first cue, %s', async (_case, state, calls, started) => {
    const f = fixture({ state })
    f.warm()
    f.warm()
    expect([f.made(), f.timers.length]).toEqual([1, 1])
    f.runTimers()
    const played = f.voice('/sounds/room_join.mp3').play()
    if (started) await played
    else await expect(played).rejects.toThrow('NotAllowedError')
    expect(f.calls).toEqual(calls)
    expect(f.sources.filter((s) => s.started)).toHaveLength(started)
    expect(f.made()).toBe(1)
  })

  it('a file that could not be loaded fails its play and is loaded again at the next', async () => {
    const f = fixture({ loads: { '/sounds/mention.mp3': 'fail' } })
    const mention = f.voice('/sounds/mention.mp3')
    await expect(mention.play()).rejects.toThrow('404')
    expect(mention.ended).toBe(true)
    await mention.play()
    expect(f.loaded).toEqual(['/sounds/mention.mp3', '/sounds/mention.mp3'])
    expect(f.sources).toHaveLength(1)
  })
})
