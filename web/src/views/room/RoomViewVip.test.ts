// Profiles and points in the room page, as the page takes them through its feature registry: the member menu
// and the Me menu open the dialogs, the service's notices show, and the points dialogs close when the user is
// kicked or the session leaves the room.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import { notifications } from '@/shell/useNotifications'
import { fakeEngine, member, testStore, type FakeSocket } from './testing/roomFixtures'
import { admit, mountRoomPage } from './testing/roomPage'

const env = vi.hoisted(() => ({}) as { store: any; io: FakeSocket; engine: any })
const rest = vi.hoisted(() => ({
  getVipProfileById: vi.fn(),
  getPointsBalance: vi.fn(),
  addDeviceView: vi.fn(),
  checkDeviceLike: vi.fn(),
  getTransactionHistory: vi.fn(),
}))

vi.mock('@/realtime', async (original) => ({
  ...(await original<typeof import('@/realtime')>()),
  useRoomSession: () => env.store,
  useSocket: () => ({ socket: env.io.socket }),
}))
vi.mock('./voiceEngineBridge', () => ({ useVoiceEngine: () => env.engine }))
vi.mock('@/api', async (original) => {
  const api = await original<typeof import('@/api')>()
  return {
    ...api,
    useSystemPause: () => ({ isPaused: () => false, getMessage: () => null }),
    VipProfileService: { ...api.VipProfileService, ...rest },
    PointsService: { ...api.PointsService, getTransactionHistory: rest.getTransactionHistory },
  }
})

const ME = member('me', { username: 'Nora', type: 'registered', vip: { id: 1, typeWeight: 'bold', about: 'hello' }, fingerprint: 'fp-device-0001' })
const ZAIN = member('zain', { username: 'Zain', type: 'registered', vip: { id: 3, typeWeight: 'bold' } })
let wrapper: VueWrapper | null = null

async function openRoom() {
  const { store, io } = testStore()
  Object.assign(env, { store, io, engine: fakeEngine() })
  ;({ wrapper } = await mountRoomPage({ roomId: 7, vipToken: 'vip-token', user: { username: 'Nora', avatar: 1, type: 'registered' } }))
  io.connect()
  admit(io, ME, [ME, ZAIN])
  await flushPromises()
  io.sent.length = 0
  return { io, view: wrapper! }
}

async function menuItem(view: VueWrapper, clientId: string, text: string) {
  await view.find(`.user-item[data-client-id="${clientId}"]`).trigger('contextmenu', { clientX: 5, clientY: 5 })
  const item = view.findAll('.user-menu .user-menu__item').find((i) => i.text().includes(text))
  expect(item, text).toBeTruthy()
  await item!.trigger('click')
  await flushPromises()
}

const notices = () => notifications.queue.map((n) => [n.title, n.message])

/** The profile view is loaded when a profile first opens. */
// The profile view is its own chunk, loaded when first opened: a ceiling for a busy machine, not a measure.
const profileShown = (view: VueWrapper) => vi.waitFor(() => expect(view.find('.vip-profile').exists()).toBe(true), { timeout: 15_000 })

beforeEach(() => {
  localStorage.clear()
  sessionStorage.clear()
  notifications.queue.splice(0)
  i18n.global.locale.value = 'en'
  rest.getVipProfileById.mockImplementation(async (id: number) => ({ data: { id, user_id: id, vip_name: id === 3 ? 'Zain' : 'Nora', gallery: [] } }))
  rest.getPointsBalance.mockResolvedValue({ data: { points: 100, giftablePoints: 60, userId: 1 } })
  rest.addDeviceView.mockResolvedValue({ data: {} })
  rest.checkDeviceLike.mockResolvedValue({ data: { hasLiked: false } })
  rest.getTransactionHistory.mockResolvedValue({ data: [] })
})

afterEach(() => {
  wrapper?.unmount()
  wrapper = null
})

describe('VIP profiles in the room page', () => {
  it('the member menu opens a member’s profile and tells the member; OK closes it', async () => {
    const { io, view } = await openRoom()
    await menuItem(view, 'zain', 'View profile')
    await profileShown(view)
    expect(io.payloads('chat:profile-view')).toEqual([{ targetClientId: 'zain' }])
    expect(view.find('.vip-profile__name').text()).toBe('Zain')
    expect(view.find('.vip-profile__like').exists()).toBe(true)
    await view.find('.vip-profile__ok').trigger('click')
    expect(view.find('.vip-profile').exists()).toBe(false)
  })

  it('the Me menu opens one’s own profile with the security tab and the editable details', async () => {
    const { io, view } = await openRoom()
    await view.find('.me-menu__button').trigger('click')
    await view.findAll('.me-menu .room-dropdown__item')[0].trigger('click')
    await profileShown(view)
    expect(view.find('.vip-profile__like').exists()).toBe(false)
    expect(view.find('.vip-profile__tab--security').exists()).toBe(true)
    await view.find('.vip-profile__tab--info').trigger('click')
    expect(view.findAll('.own-profile-info__tile')).toHaveLength(26)
    expect(io.events('chat:profile-view')).toEqual([])
  })

  it('a view or like of one’s own profile becomes a chat notice', async () => {
    const { io, view } = await openRoom()
    io.serverSends('chat:profile-viewed', { viewerUsername: 'Zain' })
    io.serverSends('chat:profile-liked', { likerUsername: '' })
    await flushPromises()
    expect(view.findAll('.room-chat .notice-content').map((n) => n.text())).toEqual(['Zain viewed your profile'])
  })
})

describe('points in the room page', () => {
  it('the member menu opens the send dialog with the balances', async () => {
    const { view } = await openRoom()
    await menuItem(view, 'zain', 'Send points')
    expect(view.find('.send-points__recipient bdi').text()).toBe('Zain')
    expect(view.find('.send-points__total .points-row__value').text()).toBe('100')
    expect(view.find('.send-points__available .points-row__value').text()).toMatch(/^60\s+\+$/)
  })

  it.each([
    ['the user is kicked', (io: FakeSocket) => io.serverSends('chat:kicked', { targetClientId: 'me', actorUsername: 'Hala' })],
    ['the session leaves the room', () => env.store.cancelReconnect()],
  ])('both dialogs close when %s', async (_case, leave) => {
    const { io, view } = await openRoom()
    await menuItem(view, 'zain', 'Send points')
    await view.find('.send-points__buy').trigger('click')
    expect(view.find('.buy-points').exists()).toBe(true)
    leave(io)
    await flushPromises()
    expect(view.find('.send-points').exists()).toBe(false)
    expect(view.find('.buy-points').exists()).toBe(false)
  })

  it.each([
    [{ fromUsername: 'Zain', amount: 50, note: ' thanks ' }, '50 points from \u2068Zain\u2069: "\u2068thanks\u2069"'],
    [{ fromUsername: '', amount: 'x', note: '   ' }, '0 points have been added to your balance from \u2068A VIP\u2069.'],
  ])('points received (%j) are announced', async (payload, message) => {
    const { io } = await openRoom()
    io.serverSends('chat:points-received', payload)
    expect(notices()).toEqual([['Points received', message]])
  })
})
