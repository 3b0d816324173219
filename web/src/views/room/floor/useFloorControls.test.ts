import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { fakeEngine, floorState, keyT, member, testStore } from '../testing/roomFixtures'
import { createFloorControls } from './useFloorControls'

const START = new Date('2026-01-01T10:00:00.200Z').getTime()

function setup({ inCall = ref(false) } = {}) {
  const me = member('me')
  const { store, io } = testStore({ you: me, users: [me, member('other')] })
  const engine = fakeEngine()
  const sounds = { playMicUp: vi.fn(), playMicDown: vi.fn() }
  const warn = vi.fn()
  const scope = effectScope()
  const floor = scope.run(() =>
    createFloorControls({ store, engine, sounds, inCall: () => inCall.value, warn, t: keyT }),
  )!
  floor.start()
  const floorChanges = (speakers: string[], queue: string[] = [], over = {}) =>
    io.serverSends('voice:floor-state', floorState(speakers, queue, over))
  return { store, io, engine, sounds, warn, floor, floorChanges, inCall, stop: () => (floor.stop(), scope.stop()) }
}

beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(START)
})
afterEach(() => vi.useRealTimers())

describe('talk button and cooldown', () => {
  const loseFloorAfter = async (t: ReturnType<typeof setup>, ms: number) => {
    t.floorChanges(['me'])
    await nextTick()
    await vi.advanceTimersByTimeAsync(ms)
    t.floorChanges([])
    await nextTick()
  }

  it('after losing the floor the button counts 3, 2, 1 on the clock and then reads Talk again', async () => {
    const t = setup()
    await loseFloorAfter(t, 3700)
    const released = Date.now()
    const shown: Array<[number, string]> = []
    for (let ms = 0; ms <= 4000; ms += 100) {
      const view = t.floor.micCooldownRemainingSec.value
      if (shown[shown.length - 1]?.[0] !== view) shown.push([view, `${Date.now() - released} ms`])
      await vi.advanceTimersByTimeAsync(100)
    }
    // The clock ticks on whole seconds of its own start, 300 ms after the release here.
    expect(shown).toEqual([
      [3, '0 ms'],
      [2, '1300 ms'],
      [1, '2300 ms'],
      [0, '3300 ms'],
    ])
    t.stop()
  })

  it('a press during the cooldown warns with the seconds left and sends nothing', async () => {
    const t = setup()
    await loseFloorAfter(t, 1000)
    const before = t.io.events('voice:request-mic').length
    t.floor.toggleMyMic()
    expect(t.io.events('voice:request-mic')).toHaveLength(before)
    expect(t.warn).toHaveBeenCalledWith('chat.room.toast.micCooldownTitle', 'chat.room.toast.micCooldownBody(n=3)')
    t.stop()
  })

  it('a refusal with cooldownMs 4500 warns with 5 seconds and blocks until 4.5 s after the answer', async () => {
    const t = setup()
    t.floor.toggleMyMic()
    t.io.answer('voice:request-mic', { ok: false, error: { code: 'MIC_COOLDOWN', cooldownMs: 4500 } })
    expect(t.warn).toHaveBeenLastCalledWith('chat.room.toast.micCooldownTitle', 'chat.room.toast.micCooldownBody(n=5)')
    expect(t.floor.isMicOnCooldown.value).toBe(true)

    await vi.advanceTimersByTimeAsync(4000)
    t.floor.toggleMyMic()
    expect(t.io.events('voice:request-mic')).toHaveLength(1)

    await vi.advanceTimersByTimeAsync(1000)
    expect(t.floor.isMicOnCooldown.value).toBe(false)
    t.floor.toggleMyMic()
    expect(t.io.events('voice:request-mic')).toHaveLength(2)
    t.stop()
  })

  it.each([
    ['the service message', { code: 'VOICE_MUTED', message: 'You are muted from voice.' }, 'You are muted from voice.'],
    ['the generic text without one', { code: 'X' }, 'chat.room.toast.micUnavailableBody'],
  ])('any other refusal shows the mic-unavailable warning with %s', (_case, error, body) => {
    const t = setup()
    t.floor.toggleMyMic()
    t.io.answer('voice:request-mic', { ok: false, error })
    expect(t.warn).toHaveBeenCalledWith('chat.room.toast.micUnavailable', body)
    expect(t.floor.isMicOnCooldown.value).toBe(false)
    t.stop()
  })

  it('while speaking a cooldown never blocks releasing the mic', async () => {
    const t = setup()
    t.floor.toggleMyMic()
    t.io.answer('voice:request-mic', { ok: false, error: { code: 'C', cooldownMs: 9000 } })
    t.floorChanges(['me'])
    await nextTick()
    t.floor.toggleMyMic()
    expect(t.io.events('voice:request-mic')).toHaveLength(2)
    t.stop()
  })
})

describe('a microphone that cannot be opened', () => {
  it.each([
    ['no-microphone', 'chat.room.toast.micNoMicrophone'],
    ['permission-refused', 'chat.room.toast.micPermissionRefused'],
    ['device-busy', 'chat.room.toast.micDeviceBusy'],
    ['unknown', 'chat.room.toast.micUnavailableBody'],
  ] as const)('gives the floor back and says why: %s', async (cause, body) => {
    const t = setup()
    t.floorChanges(['me'])
    await nextTick()
    t.engine.failCapture(cause)
    expect(t.io.events('voice:release-mic')).toHaveLength(1)
    expect(t.warn).toHaveBeenCalledWith('chat.room.toast.micUnavailable', body)
    t.stop()
  })

  it('says nothing once the floor is no longer the user’s, nor after the page went away', async () => {
    const t = setup()
    t.engine.failCapture('permission-refused')
    t.floorChanges(['me'])
    await nextTick()
    t.stop()
    t.engine.failCapture('permission-refused')
    expect(t.io.events('voice:release-mic')).toHaveLength(0)
    expect(t.warn).not.toHaveBeenCalled()
  })
})

describe('mute announcement', () => {
  it.each([
    [1, [true]],
    [2, []],
    [3, [true]],
    [4, []],
  ])('%i presses within 400 ms announce %j', async (presses, announced) => {
    const t = setup()
    for (let i = 0; i < presses; i++) {
      t.floor.toggleMute()
      await vi.advanceTimersByTimeAsync(100)
    }
    expect(t.engine.setSelfMuted).toHaveBeenCalledTimes(presses)
    await vi.advanceTimersByTimeAsync(400)
    expect(t.io.payloads('voice:mute-toggle')).toEqual(announced.map((muted) => ({ muted })))
    t.stop()
  })

  it('presses with a pause between them announce each settled state', async () => {
    const t = setup()
    t.floor.toggleMute()
    await vi.advanceTimersByTimeAsync(500)
    t.floor.toggleMute()
    await vi.advanceTimersByTimeAsync(500)
    expect(t.io.payloads('voice:mute-toggle')).toEqual([{ muted: true }, { muted: false }])
    t.stop()
  })
})

describe('private calls and the room audio', () => {
  it('a call mutes and announces at once, and its end restores and announces', async () => {
    const t = setup()
    t.inCall.value = true
    await nextTick()
    expect(t.floor.isMuted.value).toBe(true)
    expect(t.io.payloads('voice:mute-toggle')).toEqual([{ muted: true }])
    t.inCall.value = false
    await nextTick()
    expect(t.floor.isMuted.value).toBe(false)
    expect(t.io.payloads('voice:mute-toggle')).toEqual([{ muted: true }, { muted: false }])
    expect(t.engine.setSelfMuted).toHaveBeenLastCalledWith(false)
    t.stop()
  })

  it('a call started while already muted leaves everything as it was', async () => {
    const t = setup()
    t.floor.toggleMute()
    await vi.advanceTimersByTimeAsync(400)
    t.inCall.value = true
    await nextTick()
    t.inCall.value = false
    await nextTick()
    expect(t.floor.isMuted.value).toBe(true)
    expect(t.io.payloads('voice:mute-toggle')).toEqual([{ muted: true }])
    t.stop()
  })
})

describe('floor cues', () => {
  it('are silent within 2 s of entering the room, then play up and down once each', async () => {
    const t = setup()
    t.floorChanges(['me'])
    await nextTick()
    t.floorChanges([])
    await nextTick()
    expect(t.sounds.playMicUp).not.toHaveBeenCalled()
    expect(t.sounds.playMicDown).not.toHaveBeenCalled()

    await vi.advanceTimersByTimeAsync(2000)
    t.floorChanges(['me'])
    await nextTick()
    t.floorChanges(['me', 'other'])
    await nextTick()
    t.floorChanges(['other'])
    await nextTick()
    expect(t.sounds.playMicUp).toHaveBeenCalledTimes(1)
    expect(t.sounds.playMicDown).toHaveBeenCalledTimes(1)
    t.stop()
  })

  it('a rejoin starts a new quiet period', async () => {
    const t = setup()
    await vi.advanceTimersByTimeAsync(5000)
    t.io.drop()
    t.io.connect()
    t.io.serverSends('conn:rejoined', { users: [member('me'), member('other')], voiceFloor: floorState(['me']) })
    await nextTick()
    expect(t.sounds.playMicUp).not.toHaveBeenCalled()
    t.stop()
  })
})

describe('timer display', () => {
  it('follows the clock once a second and turns red in the last 10 seconds', async () => {
    const t = setup()
    t.floorChanges(['other'], [], { speakerDurationSec: 12, speakerGrantedAt: START })
    await nextTick()
    expect([t.floor.micTimerDisplay.value, t.floor.micTimerWarn.value]).toEqual(['00:12', false])
    await vi.advanceTimersByTimeAsync(2000)
    expect([t.floor.micTimerDisplay.value, t.floor.micTimerWarn.value]).toEqual(['00:10', true])
    expect(t.floor.speakerNameForListener.value).toBe('OTHER')
    t.stop()
  })
})
