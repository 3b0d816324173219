import { describe, expect, it, vi } from 'vitest'
import { createRoomSounds, MAX_VOICES_PER_CUE, MIN_CUE_SPACING_MS, type SoundPrefs } from './useRoomSounds'

/** A clock a second further on at every reading, unless a test brings its own. */
const slowClock = () => {
  let t = 0
  return () => (t += 1000)
}

function setup(play: () => Promise<unknown> = () => Promise.resolve(), now = slowClock()) {
  const created: Array<{ file: string; volume: number; currentTime: number; ended: boolean; play: ReturnType<typeof vi.fn> }> = []
  const target = new EventTarget()
  const warm = vi.fn()
  const sounds = createRoomSounds({
    warm,
    createAudio: (file) => {
      const audio = { file, volume: 1, currentTime: 0, ended: false, play: vi.fn(play) }
      created.push(audio)
      return audio
    },
    gestureTarget: target,
    now,
  })
  return { sounds, created, target, warm }
}

const prefs = (over: Partial<SoundPrefs> = {}): SoundPrefs => ({
  disableAll: false,
  disableWhileTalking: false,
  disableRoomNotices: false,
  talking: false,
  ...over,
})

describe('room sounds', () => {
  it.each([
    ['everything on', prefs(), true, true],
    ['all sounds off', prefs({ disableAll: true }), false, false],
    ['off while talking, not talking', prefs({ disableWhileTalking: true }), true, true],
    ['off while talking, talking', prefs({ disableWhileTalking: true, talking: true }), false, false],
    ['room notices off', prefs({ disableRoomNotices: true }), true, false],
  ])('%s: private message %s, mic cue %s', (_case, p, dmPlays, micPlays) => {
    const t = setup()
    t.sounds.setSoundPrefs(p)
    t.sounds.warmUp()
    t.sounds.playDm()
    t.sounds.playMicUp()
    expect(t.created.map((a) => a.file)).toEqual([...(dmPlays ? ['/sounds/dm.mp3'] : []), ...(micPlays ? ['/sounds/Mic.mp3'] : [])])
    // The output is readied only where some cue may sound.
    expect(t.warm).toHaveBeenCalledTimes(dmPlays ? 1 : 0)
  })

  it('plays each cue at its own volume', () => {
    const t = setup()
    for (const play of [t.sounds.playDm, t.sounds.playMention, t.sounds.playRoomJoin, t.sounds.playRoomLeave, t.sounds.playMicUp, t.sounds.playMicDown]) play()
    expect(t.created.map((a) => [a.file, a.volume])).toEqual([
      ['/sounds/dm.mp3', 0.6],
      ['/sounds/mention.mp3', 0.65],
      ['/sounds/room_join.mp3', 0.45],
      ['/sounds/room_leave.wav', 0.45],
      ['/sounds/Mic.mp3', 0.55],
      ['/sounds/Mic_down.mp3', 0.55],
    ])
  })

  it('a refused start is tried once more at the next click or key press', async () => {
    const t = setup(() => Promise.reject(new Error('NotAllowedError')))
    t.sounds.playMention()
    await Promise.resolve()
    await Promise.resolve()
    t.target.dispatchEvent(new Event('keydown'))
    t.target.dispatchEvent(new Event('click'))
    expect(t.created[0].play).toHaveBeenCalledTimes(2)
  })

  it('starts the element started longest ago again once it has finished, makes another while it sounds, and past the limit plays none', () => {
    const t = setup()
    t.sounds.playRoomJoin()
    t.created[0].ended = true
    t.sounds.playRoomJoin()
    expect(t.created).toHaveLength(1)
    expect(t.created[0].play).toHaveBeenCalledTimes(2)

    // Still sounding: others join it, up to the limit.
    t.created[0].ended = false
    for (let i = 1; i < MAX_VOICES_PER_CUE; i++) t.sounds.playRoomJoin()
    expect(t.created).toHaveLength(MAX_VOICES_PER_CUE)

    // All sounding: a further cue plays on none of them and winds none back.
    t.created.forEach((audio) => (audio.currentTime = 0.4))
    t.sounds.playRoomJoin()
    expect(t.created).toHaveLength(MAX_VOICES_PER_CUE)
    expect(t.created.map((a) => a.play.mock.calls.length)).toEqual([2, 1, 1, 1])
    expect(t.created.map((a) => a.currentTime)).toEqual([0.4, 0.4, 0.4, 0.4])
    // They take turns from the one started longest ago: a finished one plays again in its turn only.
    t.created[3].ended = true
    t.sounds.playRoomJoin()
    expect(t.created.map((a) => a.play.mock.calls.length)).toEqual([2, 1, 1, 1])
    t.created[0].ended = true
    t.sounds.playRoomJoin()
    expect(t.created.map((a) => a.play.mock.calls.length)).toEqual([3, 1, 1, 1])

    // Another cue has elements of its own.
    t.sounds.playRoomLeave()
    expect(t.created[t.created.length - 1].file).toBe('/sounds/room_leave.wav')
  })

  it('starts a cue again only once the spacing has passed since its last start; another cue has its own', () => {
    let t = 0
    const s = setup(undefined, () => t)
    s.sounds.playRoomJoin()
    t += MIN_CUE_SPACING_MS - 1
    s.sounds.playRoomJoin()
    s.sounds.playRoomLeave()
    expect(s.created.map((a) => [a.file, a.play.mock.calls.length])).toEqual([
      ['/sounds/room_join.mp3', 1],
      ['/sounds/room_leave.wav', 1],
    ])
    t += 1
    s.sounds.playRoomJoin()
    expect(s.created.filter((a) => a.file === '/sounds/room_join.mp3').flatMap((a) => a.play.mock.calls)).toHaveLength(2)
  })
})
