import { describe, expect, it, vi } from 'vitest'
import { createRoomSounds, type SoundPrefs } from './useRoomSounds'

function setup(play: () => Promise<unknown> = () => Promise.resolve()) {
  const created: Array<{ file: string; volume: number; play: ReturnType<typeof vi.fn> }> = []
  const target = new EventTarget()
  const sounds = createRoomSounds({
    createAudio: (file) => {
      const audio = { file, volume: 1, play: vi.fn(play) }
      created.push(audio)
      return audio
    },
    gestureTarget: target,
  })
  return { sounds, created, target }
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
    t.sounds.playDm()
    t.sounds.playMicUp()
    expect(t.created.map((a) => a.file)).toEqual([...(dmPlays ? ['/sounds/dm.mp3'] : []), ...(micPlays ? ['/sounds/Mic.mp3'] : [])])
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
})
