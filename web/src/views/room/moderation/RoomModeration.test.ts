// Moderation in the room page, as a member of staff meets it: the tool bar above the member list, the
// administration submenu of the member menu, the dialogs, the notices in the chat and the join-request card.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import type { Permissions, RoomUser } from '@/realtime'
import { i18n } from '@/shell/locale'
import { notifications, notify } from '@/shell/useNotifications'
import { fakeEngine, member, testStore, type FakeSocket } from '../testing/roomFixtures'
import { admit, mountRoomPage } from '../testing/roomPage'
import { roomFeatures } from '../roomFeatures'

const env = vi.hoisted(() => ({}) as { store: any; io: FakeSocket; engine: any })

vi.mock('@/realtime', async (original) => ({
  ...(await original<typeof import('@/realtime')>()),
  useRoomSession: () => env.store,
  useSocket: () => ({ socket: env.io.socket }),
}))
vi.mock('../voiceEngineBridge', () => ({ useVoiceEngine: () => env.engine }))
vi.mock('@/api', async (original) => ({
  ...(await original<typeof import('@/api')>()),
  useSystemPause: () => ({ isPaused: () => false, getMessage: () => null }),
}))

const RIGHTS: Permissions = { kickout: true, blockMachine: true, muteUsers: true, sortMicList: true, clearText: true, broadcast: true }
const SARA = member('me', { username: 'Sara', type: 'admin', permissions: RIGHTS })
const OMAR = member('omar', { username: 'Omar', type: 'member' })
let wrapper: VueWrapper | null = null

async function openRoom(you: RoomUser = SARA) {
  const { store, io } = testStore()
  Object.assign(env, { store, io, engine: fakeEngine() })
  ;({ wrapper } = await mountRoomPage({ roomId: 7, user: { username: you.username, avatar: 1, type: you.type } }))
  io.connect()
  admit(io, you, [you, OMAR])
  await flushPromises()
  return { io, view: wrapper }
}

beforeEach(() => {
  localStorage.clear()
  sessionStorage.clear()
  i18n.global.locale.value = 'en'
  notify.clear()
})

afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  roomFeatures.calls = undefined
})

const row = (view: VueWrapper, id: string) => view.find(`.user-item[data-client-id="${id}"]`)
const toolTitles = (view: VueWrapper) => view.findAll('.staff-tool').map((b) => `${b.classes('disabled-btn') ? '-' : '+'}${b.attributes('title')}`)

async function openSubmenu(view: VueWrapper, id: string) {
  await row(view, id).trigger('contextmenu', { clientX: 10, clientY: 10 })
  await view.find('.user-menu__item--parent').trigger('mouseenter')
  return view.findAll('.admin-submenu__item')
}

describe('the staff tool bar', () => {
  it('shows staff its tools for the selected member; a member has none', async () => {
    const { view } = await openRoom()
    expect(toolTitles(view)).toEqual([
      '-Room settings',
      '-Select a user in the list first',
      '-Select a user in the list first',
      '-Select a user in the list first',
      '+Clear the chat for everyone',
      '+Send a public message',
      '+Call the selected user',
    ])
    await row(view, 'omar').trigger('click')
    expect(toolTitles(view).slice(1, 4)).toEqual(['+User information: \u2068Omar\u2069', '+Kick \u2068Omar\u2069', '+Ban \u2068Omar\u2069'])

    wrapper!.unmount()
    const plain = await openRoom(member('me', { username: 'Sara', type: 'member' }))
    expect(plain.view.find('.staff-tools').exists()).toBe(false)
  })

  it('the call button appears once the room has private calls', async () => {
    roomFeatures.calls = {
      isCallActive: () => false,
      isInCall: () => false,
      requestCall: vi.fn(async () => ({ ok: true as const, callId: 'c1' })),
      setCallSoundPrefs: vi.fn(),
      leaveRoom: vi.fn(),
    }
    const { view } = await openRoom()
    expect(view.findAll('.staff-tool')).toHaveLength(7)
  })

  it('kicks the selected member after the confirmation, which names it, and keeps the selection meanwhile', async () => {
    const { view, io } = await openRoom()
    await row(view, 'omar').trigger('click')
    await view.find('.staff-tool--kick').trigger('click')
    expect(view.find('.confirm-dialog .moderation-dialog__message').text()).toBe('Are you sure you want to kick \u2068Omar\u2069?')
    expect(row(view, 'omar').classes()).toContain('selected')
    await view.find('.confirm-dialog .moderation-dialog__action').trigger('click')
    expect(io.payloads('chat:kick-request')).toEqual([{ targetClientId: 'omar' }])
    expect(view.find('.confirm-dialog').exists()).toBe(false)
  })
})

describe('the administration submenu', () => {
  it('composes a mute and closes the dialog when the service agrees', async () => {
    const { view, io } = await openRoom()
    const items = await openSubmenu(view, 'omar')
    expect(items.map((i) => i.attributes('data-item'))).toEqual([
      'banUser',
      'muteUser',
      'kickout',
      'sendWarning',
      'clearTextChat',
      'sendVote',
      'getUserInfo',
      'broadcastMessage',
    ])
    await items[1].trigger('click')
    expect(view.find('.user-menu').exists()).toBe(false)
    expect(view.find('.mute-dialog__name').text()).toBe('Omar')
    await view.find('.mute-dialog input[name="mute-voice"]').setValue(false)
    await view.find('.mute-dialog__duration').setValue('1d')
    await view.find('.mute-dialog .moderation-dialog__action').trigger('click')
    expect(io.payloads('chat:mute-user-request')).toEqual([
      { targetClientId: 'omar', channels: { text: true, private: true, voice: false, webcam: true }, durationSec: 86400 },
    ])
    io.answer('chat:mute-user-request', { ok: true })
    await flushPromises()
    expect(view.find('.mute-dialog').exists()).toBe(false)
  })

  it('shows who the member is, with a copy menu kept inside the window', async () => {
    const { view } = await openRoom()
    const items = await openSubmenu(view, 'omar')
    await items.find((i) => i.attributes('data-item') === 'getUserInfo')!.trigger('click')
    expect(view.findAll('.user-info-dialog__line').map((l) => l.text())).toEqual([
      'User name : Omar',
      'Country : Local network',
      'IP address : Unknown',
      expect.stringMatching(/^Time in the room : \d+ hours$/),
    ])
    await view.find('.user-info-dialog__body').trigger('contextmenu', { clientX: window.innerWidth - 5, clientY: 20 })
    expect(view.find('.user-info-menu-box').attributes('style')).toContain(`left: ${window.innerWidth - 208}px`)
    expect(view.find('.user-info-menu__copy').text()).toBe('📋Copy')
  })
})

describe('what the room hears', () => {
  it('a mute by staff is announced in the chat, names and labels as text', async () => {
    const { view, io } = await openRoom()
    io.serverSends('chat:user-mutes-updated', {
      clientId: 'omar',
      action: 'mute',
      actorUsername: '<b>Hala</b>',
      targetUsername: 'Omar',
      channels: { text: true, voice: false, private: false, webcam: false },
      durationSec: 60,
    })
    await flushPromises()
    const notice = view.find('.system-notification.userMuted')
    expect(notice.text()).toBe('<b>Hala</b> muted Omar (text) for 1 minute')
    expect(notice.find('b').exists()).toBe(false)
  })

  it('a public message that the service takes shows the chat’s public tab', async () => {
    const { view, io } = await openRoom()
    await row(view, 'omar').trigger('dblclick')
    expect(view.find('.chat-tab--private.active').exists()).toBe(true)
    await view.find('.staff-tool--broadcast').trigger('click')
    await view.find('.public-message-dialog__text').setValue('  Welcome!  ')
    await view.find('.public-message-dialog .moderation-dialog__action').trigger('click')
    io.answer('chat:broadcast-request', { ok: true })
    await flushPromises()
    expect(io.payloads('chat:broadcast-request')).toEqual([{ content: 'Welcome!' }])
    expect(view.find('.chat-tab--private.active').exists()).toBe(false)
    expect(view.find('.public-message-dialog').exists()).toBe(false)
  })

  it('a join request shows on the card until staff accept it', async () => {
    const { view, io } = await openRoom()
    io.serverSends('room:join-request-new', { requestId: 'g-1', username: 'Nadia', ip: '10.1.1.1', location: 'EG' })
    io.serverSends('room:join-request-new', { requestId: 'g-2', username: 'Karim', ip: '', location: '' })
    await flushPromises()
    expect(view.find('.gate-card__count').text()).toBe('Waiting: 2')
    expect(view.find('.gate-card__name').text()).toBe('Nadia')
    await view.find('.gate-card__accept').trigger('click')
    expect(io.payloads('room:join-approve')).toEqual([{ requestId: 'g-1' }])
    expect(view.find('.gate-card__name').text()).toBe('Karim')
    expect(view.find('.gate-card__count').exists()).toBe(false)
  })

  it('a received warning waits for its OK, not for a click beside it', async () => {
    const { view, io } = await openRoom(member('me', { username: 'Sara', type: 'member' }))
    io.serverSends('chat:warning', { actorUsername: 'Hala', content: 'Keep it civil.' })
    await flushPromises()
    await view.find('.received-warning').trigger('click')
    expect(view.find('.received-warning__text').text()).toBe('Keep it civil.')
    await view.find('.received-warning__ok').trigger('click')
    expect(view.find('.received-warning').exists()).toBe(false)
  })
})

describe('the Me menu', () => {
  it('the owner changes its password with the room code', async () => {
    const { view } = await openRoom(member('me', { username: 'Abu Fares', type: 'owner' }))
    await view.find('.me-menu__button').trigger('click')
    const item = view.findAll('.me-menu__list > .room-dropdown__item').find((i) => i.text().includes('Change password'))!
    await item.trigger('click')
    expect(view.find('.change-password-dialog').text()).toContain('Room code')
    await view.find('.change-password-dialog .moderation-dialog__action').trigger('click')
    expect(view.find('.change-password-dialog__error').text()).toBe('Enter your room code.')
    expect(notifications.queue).toEqual([])
  })
})
