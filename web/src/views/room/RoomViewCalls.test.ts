// Private calls in the room page, as a member meets them: the dialogs, the names in them, the in-call window,
// and the sound preferences reaching the calls. The window's call engine is one per window, so one page serves
// the whole file.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest'
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import { fakeEngine, member, testStore, type FakeSocket } from './testing/roomFixtures'
import { admit, mountRoomPage } from './testing/roomPage'
import { roomFeatures } from './roomFeatures'

const env = vi.hoisted(() => ({}) as { store: any; io: FakeSocket; engine: any })

vi.mock('@/realtime', async (original) => ({
  ...(await original<typeof import('@/realtime')>()),
  useRoomSession: () => env.store,
  useSocket: () => ({ socket: env.io.socket, clientId: 'me' }),
}))
vi.mock('./voiceEngineBridge', () => ({ useVoiceEngine: () => env.engine }))
vi.mock('@/api', async (original) => ({
  ...(await original<typeof import('@/api')>()),
  useSystemPause: () => ({ isPaused: () => false, getMessage: () => null }),
}))

const HOSTILE = '<img src=x onerror="window.hacked=1">'
const ME = member('me', { username: 'Sara' })
const CALLER = member('caller', { username: HOSTILE })
const OMAR = member('omar', { username: 'عمر' })

let view: VueWrapper
let io: FakeSocket

beforeAll(async () => {
  localStorage.clear()
  i18n.global.locale.value = 'en'
  const made = testStore()
  Object.assign(env, { store: made.store, io: made.io, engine: fakeEngine() })
  io = made.io
  ;({ wrapper: view } = await mountRoomPage({ roomId: 7, user: { username: 'Sara', avatar: 1, type: 'guest' } }))
  io.connect()
  admit(io, ME, [ME, CALLER, OMAR])
  await flushPromises()
})
afterAll(() => view.unmount())

describe('the call dialogs', () => {
  it('a ringing call names its caller as text; rejecting it closes the dialog and tells the service', async () => {
    io.serverSends('call:incoming', { callId: 'c1', fromClientId: 'caller', fromUsername: HOSTILE })
    await flushPromises()
    const dialog = view.find('.call-incoming')
    expect(dialog.find('bdi').text()).toBe(HOSTILE)
    expect(dialog.find('img[src="x"]').exists()).toBe(false)
    expect(dialog.text()).toContain('is calling you…')
    await dialog.find('.call-incoming__reject').trigger('click')
    expect(io.payloads('call:reject')).toEqual([{ callId: 'c1' }])
    expect(view.find('.call-incoming').exists()).toBe(false)
  })

  it('an answered call shows the in-call window with the peer isolated in its title, and the ended notice after', async () => {
    io.serverSends('call:incoming', { callId: 'c2', fromClientId: 'omar', fromUsername: 'عمر' })
    await flushPromises()
    await view.find('.call-incoming__accept').trigger('click')
    io.answer('call:accept', { ok: true })
    io.serverSends('call:accepted', { callId: 'c2', peerClientId: 'omar', peerUsername: 'عمر' })
    await flushPromises()
    expect(view.find('.call-window .kx-floating-title').text()).toBe('In call with \u2068عمر\u2069')
    expect(view.find('.call-window__duration').text()).toBe('00:00')
    // The room's audio is silenced for the call.
    expect(env.engine.setSelfMuted).toHaveBeenLastCalledWith(true)

    io.serverSends('call:ended', { callId: 'c2', by: 'omar', byUsername: 'عمر', reason: 'ended' })
    await flushPromises()
    expect(view.find('.call-window').exists()).toBe(false)
    expect(view.find('.call-ended').text()).toContain('has ended the call.')
    expect(env.engine.setSelfMuted).toHaveBeenLastCalledWith(false)
    await view.find('.call-ended__ok').trigger('click')
    expect(view.find('.call-ended').exists()).toBe(false)
  })
})

describe('sound preferences', () => {
  it('a calls feature registered after the page opened hears them at once', async () => {
    const setCallSoundPrefs = vi.fn()
    const installed = roomFeatures.calls!
    roomFeatures.calls = { ...installed, setCallSoundPrefs }
    await flushPromises()
    expect(setCallSoundPrefs).toHaveBeenCalledWith({ disableAll: false, disableWhileTalking: false, disableRoomNotices: false, talking: false })
    roomFeatures.calls = installed
  })
})
