import { describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick } from 'vue'
import { fakeEngine, member, testStore } from '../testing/roomFixtures'
import { ME_SETTINGS_STORAGE_KEY } from './meSettings'
import { createMeSettings } from './useMeSettings'

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial))
  return {
    getItem: (key: string) => data.get(key) ?? null,
    setItem: vi.fn((key: string, value: string) => void data.set(key, value)),
    stored: () => {
      const raw = data.get(ME_SETTINGS_STORAGE_KEY)
      return raw ? JSON.parse(raw) : null
    },
  }
}

function setup({ stored = {} as Record<string, unknown>, inRoom = true } = {}) {
  const me = member('me')
  const { store, io } = inRoom ? testStore({ you: me, users: [me] }) : testStore()
  const engine = fakeEngine()
  const storage = memoryStorage({ [ME_SETTINGS_STORAGE_KEY]: JSON.stringify(stored) })
  const scope = effectScope()
  const me_ = scope.run(() => createMeSettings({ store, engine, storage }))!
  me_.start()
  storage.setItem.mockClear()
  io.sent.length = 0
  return { store, io, engine, storage, settings: me_.settings, me: me_ }
}

describe('personal settings at start', () => {
  it('hand the stored values to the voice engine once', () => {
    const t = setup({ stored: { volume: 50, micVolume: 100, audioBoost: 100, inputDevice: 'mic-9', echoEnabled: true, echoLevel: 2 } })
    expect(t.engine.updateSpeakerVolume).toHaveBeenCalledWith(0.5)
    expect(t.engine.updateMicGain).toHaveBeenCalledWith(3)
    expect(t.engine.updateInputDevice).toHaveBeenCalledWith('mic-9')
    expect(t.engine.updateOutputDevice).toHaveBeenCalledWith('default')
    expect(t.engine.updateEcho).toHaveBeenCalledWith(true, 2)
  })

  it('write nothing while loading', () => {
    const t = setup({ stored: { volume: 30, rejectPrivate: true } })
    expect(t.storage.setItem).not.toHaveBeenCalled()
  })
})

describe('storing the settings', () => {
  it.each([
    ['volume', 40],
    ['rejectPrivate', true],
    ['rejectCalls', true],
    ['echoEnabled', true],
    ['echoLevel', 3],
  ] as const)('a change of %s writes the record at once', async (field, value) => {
    const t = setup()
    ;(t.settings as Record<string, unknown>)[field] = value
    await nextTick()
    expect(t.storage.stored()[field]).toBe(value)
  })

  it.each([
    ['micVolume', 20],
    ['audioBoost', 50],
    ['fontSize', 20],
    ['textBold', true],
    ['inputDevice', 'mic-2'],
  ] as const)('a change of %s alone writes nothing, and rides along with the next write', async (field, value) => {
    const t = setup()
    ;(t.settings as Record<string, unknown>)[field] = value
    await nextTick()
    expect(t.storage.setItem).not.toHaveBeenCalled()
    t.settings.volume = 10
    await nextTick()
    expect(t.storage.stored()[field]).toBe(value)
  })

  it('the microphone slider changes the engine gain at once without storing it', async () => {
    const t = setup()
    t.settings.micVolume = 100
    t.settings.audioBoost = 100
    await nextTick()
    expect(t.engine.updateMicGain).toHaveBeenLastCalledWith(3)
    expect(t.storage.setItem).not.toHaveBeenCalled()
  })
})

describe('telling the service', () => {
  it('sends a changed reject switch alone, only while in the room', async () => {
    const t = setup()
    t.settings.rejectCalls = true
    await nextTick()
    expect(t.io.payloads('chat:me-prefs-update')).toEqual([{ rejectCalls: true }])

    const outside = setup({ inRoom: false })
    outside.settings.rejectPrivate = true
    await nextTick()
    expect(outside.io.events('chat:me-prefs-update')).toEqual([])
  })

  it('after a rejoin the status is "available" again and the service is told so', async () => {
    const t = setup()
    t.settings.status = 'busy'
    t.settings.rejectPrivate = true
    await nextTick()
    t.io.sent.length = 0
    t.io.drop()
    await nextTick()
    t.io.connect()
    t.io.serverSends('conn:rejoined', { users: [member('me')] })
    await nextTick()
    expect(t.settings.status).toBe('available')
    expect(t.io.payloads('chat:me-prefs-update')).toEqual([{ rejectPrivate: true, rejectCalls: false, status: 'available' }])
  })

  it('turns echo on and off through the engine with its level', async () => {
    const t = setup()
    t.settings.echoEnabled = true
    t.settings.echoLevel = 3
    await nextTick()
    expect(t.engine.updateEcho).toHaveBeenLastCalledWith(true, 3)
  })
})
