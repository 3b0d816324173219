import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import type { Router } from 'vue-router'
import { i18n } from '@/shell/locale'
import type { JoinPayload } from '@/shell/joinPayload'
import { fakeEngine, member, testStore, type FakeSocket } from './testing/roomFixtures'
import { admit, mountRoomPage } from './testing/roomPage'
import { roomFeatures } from './roomFeatures'

const env = vi.hoisted(() => ({}) as { store: any; io: FakeSocket; engine: any; keepAwake: any })

vi.mock('@/realtime', async (original) => ({
  ...(await original<typeof import('@/realtime')>()),
  useRoomSession: () => env.store,
  useSocket: () => ({ socket: env.io.socket }),
}))
vi.mock('./voiceEngineBridge', () => ({ useVoiceEngine: () => env.engine }))
vi.mock('@/api', async (original) => ({
  ...(await original<typeof import('@/api')>()),
  useSystemPause: () => ({ isPaused: () => false, getMessage: () => null }),
}))

const ME = member('me', { username: 'Sara', type: 'admin' })
const OTHER = member('other', { username: 'Omar' })
const guestPayload: JoinPayload = { roomId: 7, user: { username: 'Sara', avatar: 3, type: 'guest' } }

let wrapper: VueWrapper | null = null
let router: Router
const order: string[] = []

async function openRoom(payload: JoinPayload | null = guestPayload) {
  const { store, io, setKeepAwake } = testStore()
  Object.assign(env, { store, io, engine: fakeEngine(), keepAwake: setKeepAwake })
  env.engine.leaveRoom = vi.fn(() => order.push('voice'))
  const originalLeave = store.leave
  store.leave = () => {
    order.push('store')
    originalLeave()
  }
  ;({ wrapper, router } = await mountRoomPage(payload))
  io.connect()
  return { store, io }
}

const admitMe = (io: FakeSocket) => admit(io, ME, [ME, OTHER])

beforeEach(() => {
  order.length = 0
  localStorage.clear()
  sessionStorage.clear()
  i18n.global.locale.value = 'en'
})

afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  roomFeatures.webcams = undefined
  roomFeatures.calls = undefined
  roomFeatures.composer = undefined
  vi.useRealTimers()
})

describe('joining from the payload', () => {
  it.each([
    ['a payload with a room token stores it', 'rt-1', 'rt-1'],
    ['a payload without one removes the token of an earlier login', undefined, null],
  ])('%s', async (_case, roomToken, stored) => {
    localStorage.setItem('roomAuthToken', 'older')
    await openRoom({ ...guestPayload, roomToken })
    expect(localStorage.getItem('roomAuthToken')).toBe(stored)
    expect(env.io.payloads('room:join')).toEqual([{ roomId: 7, clientId: 'me', user: guestPayload.user }])
  })

  it('a window without a payload joins nothing', async () => {
    await openRoom(null)
    expect(env.io.events('room:join')).toEqual([])
  })

  it.each([
    ['a listed code shows its own text', { code: 'ROOM_CAPACITY', message: 'Full!' }, 'This room is full. Try again later.'],
    ['an unlisted code shows the service message', { code: 'SOMETHING', message: 'Service says no.' }, 'Service says no.'],
    ['neither code nor message shows the generic text', {}, 'Could not join the room. Please try again.'],
  ])('%s', async (_case, error, text) => {
    const { io } = await openRoom()
    io.answer('room:join', { ok: false, error })
    await flushPromises()
    expect(wrapper!.find('.join-failed-alert .room-alert__message').text()).toBe(text)
  })

  it.each([
    ['the name was taken meanwhile', { code: 'USERNAME_TAKEN', message: 'Taken.' }, 'This name is already in use in this room. Please choose another name.'],
    ['the room is full', { code: 'ROOM_CAPACITY', message: 'Full.' }, 'This room is full. Try again later.'],
    ['the room token is unknown', { code: 'ROOM_AUTH_REQUIRED', message: 'Please sign in to this room again.' }, 'Please sign in to this room again.'],
  ])('a join sent again after the service lost the session and refused because %s shows why over an emptied room', async (_case, error, text) => {
    const { io, store } = await openRoom()
    admitMe(io)
    await flushPromises()
    io.drop()
    io.connect()
    io.serverSends('conn:rejoin-failed', {})
    expect(io.payloads('room:join')).toHaveLength(2)
    io.serverSends('room:join-failed', error)
    await flushPromises()
    expect(wrapper!.find('.join-failed-alert .room-alert__message').text()).toBe(text)
    expect(wrapper!.find('.reconnecting').exists()).toBe(false)
    expect([store.state, store.users]).toEqual(['idle', []])
    await vi.waitFor(() => expect(wrapper!.findAll('.user-item')).toEqual([]), { timeout: 15_000 })
  })

  it('fills the current-user record and the title from the snapshot', async () => {
    const { io } = await openRoom()
    admitMe(io)
    await flushPromises()
    expect(wrapper!.find('.room-titlebar__name').text()).toBe('Test Room')
    expect(wrapper!.findAll('.user-item').map((row) => row.attributes('data-client-id'))).toEqual(['me', 'other'])
  })
})

describe('leaving the room', () => {
  function registerEngines() {
    roomFeatures.webcams = { viewWebcam: vi.fn(), stopCamera: vi.fn(), leaveRoom: () => order.push('webcams') }
    roomFeatures.calls = {
      isCallActive: () => false,
      isInCall: () => false,
      requestCall: vi.fn(),
      setCallSoundPrefs: vi.fn(),
      leaveRoom: () => order.push('calls'),
    }
    roomFeatures.composer = {
      text: () => '',
      setText: vi.fn(),
      focus: vi.fn(),
      stopTyping: () => order.push('typing'),
      stopRecording: vi.fn(),
    }
  }

  it('runs the teardown once, engines first and the store last, sending one room:leave', async () => {
    const { io } = await openRoom()
    // After mounting: the page installs the real chat features, which these stand-ins replace.
    registerEngines()
    admitMe(io)
    await flushPromises()
    window.dispatchEvent(new Event('beforeunload'))
    window.dispatchEvent(new Event('beforeunload'))
    wrapper!.unmount()
    wrapper = null
    expect(order).toEqual(['voice', 'webcams', 'calls', 'typing', 'store'])
    expect(io.events('room:leave')).toEqual(['room:leave'])
    expect(env.keepAwake).toHaveBeenLastCalledWith(false)
  })

  it('a kick of this client shows the alert; OK ends the room without room:leave', async () => {
    const { io, store } = await openRoom()
    admitMe(io)
    await flushPromises()
    io.serverSends('chat:kicked', { targetClientId: 'other', actorUsername: 'Hala' })
    await flushPromises()
    expect(wrapper!.find('.kicked-alert').exists()).toBe(false)

    io.serverSends('chat:kicked', { targetClientId: 'me', actorUsername: '' })
    await flushPromises()
    expect(wrapper!.find('.kicked-alert .room-alert__actor').text()).toBe('an admin')
    await wrapper!.find('.kicked-alert .room-alert__button').trigger('click')
    await flushPromises()
    expect(store.state).toBe('idle')
    expect(router.currentRoute.value.path).toBe('/')
    expect(io.events('room:leave')).toEqual([])
    expect(sessionStorage.getItem('korvex.connectionLost')).toBeNull()
  })

  it('a connection that stays away 10 s leaves with the lost-connection flag and no room:leave', async () => {
    vi.useFakeTimers()
    const { io, store } = await openRoom()
    admitMe(io)
    await flushPromises()
    io.drop()
    await vi.advanceTimersByTimeAsync(9000)
    expect(wrapper!.find('.conn-overlay').exists()).toBe(true)
    expect(router.currentRoute.value.path).toBe('/room')
    await vi.advanceTimersByTimeAsync(1000)
    await flushPromises()
    expect(sessionStorage.getItem('korvex.connectionLost')).toBe('1')
    expect(router.currentRoute.value.path).toBe('/')
    expect(store.state).not.toBe('in-room')
    expect(io.events('room:leave')).toEqual([])
  })

  it('the reconnecting card counts the store window down from 30:00; when the store gives up the room is left', async () => {
    vi.useFakeTimers()
    const { io } = await openRoom()
    admitMe(io)
    await flushPromises()
    io.drop()
    io.connect()
    io.serverSends('conn:rejoin-failed', {})
    await flushPromises()
    expect(wrapper!.find('.reconnecting__remaining').text()).toBe('Remaining: 30:00')
    await vi.advanceTimersByTimeAsync(61_500)
    expect(wrapper!.find('.reconnecting__remaining').text()).toBe('Remaining: 28:59')
    await vi.advanceTimersByTimeAsync(30 * 60_000)
    await flushPromises()
    expect(sessionStorage.getItem('korvex.connectionLost')).toBe('1')
    expect(router.currentRoute.value.path).toBe('/')
    // Thirty minutes of the page's timers run through here: on a loaded machine that takes a while.
  }, 30_000)
})

describe('language and menus', () => {
  it('mirrors the page in Arabic and back in English', async () => {
    await openRoom()
    const root = () => wrapper!.find('.room-view')
    await wrapper!.find('.me-menu__button').trigger('click')
    await wrapper!.find('.me-menu__quick').trigger('click')
    await wrapper!.find('.me-menu__language').trigger('click')
    await wrapper!.find('[data-locale="ar"]').trigger('click')
    expect(root().classes()).toContain('rtl')
    expect(wrapper!.find('.room-dropdown').exists()).toBe(false)
    i18n.global.locale.value = 'en'
    await flushPromises()
    expect(root().classes()).not.toContain('rtl')
  })

  it('opening Language closes Status; opening the Me menu closes the member menu', async () => {
    const { io } = await openRoom()
    admitMe(io)
    await flushPromises()
    await wrapper!.find('[data-client-id="other"]').trigger('contextmenu', { clientX: 10, clientY: 10 })
    expect(wrapper!.find('.user-menu').exists()).toBe(true)
    await wrapper!.find('.me-menu__button').trigger('click')
    expect(wrapper!.find('.user-menu').exists()).toBe(false)
    await wrapper!.find('.me-menu__quick').trigger('click')
    await wrapper!.find('.me-menu__status').trigger('click')
    expect(wrapper!.find('[data-status="busy"]').exists()).toBe(true)
    await wrapper!.find('.me-menu__language').trigger('click')
    expect(wrapper!.find('[data-status="busy"]').exists()).toBe(false)
    expect(wrapper!.find('[data-locale="en"]').exists()).toBe(true)
  })

  it('choosing a status outside the room changes it without sending anything', async () => {
    const { io } = await openRoom(null)
    await wrapper!.find('.me-menu__button').trigger('click')
    await wrapper!.find('.me-menu__quick').trigger('click')
    await wrapper!.find('.me-menu__status').trigger('click')
    await wrapper!.find('[data-status="busy"]').trigger('click')
    expect(io.events('chat:me-prefs-update')).toEqual([])
    await wrapper!.find('.me-menu__button').trigger('click')
    await wrapper!.find('.me-menu__quick').trigger('click')
    await wrapper!.find('.me-menu__status').trigger('click')
    expect(wrapper!.find('[data-status="busy"]').classes()).toContain('is-current')
  })
})
