// The chat in the room page, as the page takes it through its feature registry: the chat area in place, the
// member menu's private chat, mention and message items reaching it, and the page's teardown stopping typing
// before the store says goodbye.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import { fakeEngine, member, testStore, type FakeSocket } from '../testing/roomFixtures'
import { admit, mountRoomPage } from '../testing/roomPage'
import { roomFeatures } from '../roomFeatures'
import { installRoomChat } from './index'
import { publicMessage } from './testing/chatFixtures'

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

const ME = member('me', { username: 'Sara', type: 'member' })
const OMAR = member('other', { username: 'Omar' })
let wrapper: VueWrapper | null = null

async function openRoom() {
  const { store, io } = testStore()
  Object.assign(env, { store, io, engine: fakeEngine() })
  ;({ wrapper } = await mountRoomPage({ roomId: 7, user: { username: 'Sara', avatar: 3, type: 'member' } }))
  io.connect()
  admit(io, ME, [ME, OMAR])
  await flushPromises()
  return { store, io, view: wrapper }
}

beforeEach(() => {
  localStorage.clear()
  sessionStorage.clear()
  i18n.global.locale.value = 'en'
  installRoomChat()
})

afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  roomFeatures.chat = undefined
  roomFeatures.composer = undefined
})

const row = (view: VueWrapper, id: string) => view.find(`.user-item[data-client-id="${id}"]`)

describe('the chat in the room page', () => {
  it('stands in the chat area and shows what the room says', async () => {
    const { io, view } = await openRoom()
    expect(view.find('.room-chat .room-chat-panel').exists()).toBe(true)
    io.serverSends('chat:message', publicMessage(OMAR, 'hello Sara'))
    await flushPromises()
    expect(view.find('.room-chat .chat-message .message-text').text()).toBe('hello Sara')
  })

  it('a double click on a member opens a private conversation with it', async () => {
    const { view } = await openRoom()
    await row(view, 'other').trigger('dblclick')
    expect(view.find('.chat-tab--private.active .chat-tab__name').text()).toBe('Omar')
  })

  it('mentioning from the member menu writes into the composer', async () => {
    const { view } = await openRoom()
    await view.find('.chat-composer__input').setValue('hi  ')
    await row(view, 'other').trigger('contextmenu', { clientX: 5, clientY: 5 })
    const mention = view.findAll('.user-menu .user-menu__item').find((item) => item.text().includes('Omar'))!
    await mention.trigger('click')
    expect((view.find('.chat-composer__input').element as HTMLTextAreaElement).value).toBe('hi @Omar ')
  })

  it('a sender’s name opens the member menu with the like item of its line', async () => {
    const { io, view } = await openRoom()
    io.serverSends('chat:message', publicMessage(OMAR, 'like me', { id: 'm-5' }))
    await flushPromises()
    await view.find('.chat-message .message-sender').trigger('click', { clientX: 5, clientY: 5 })
    const like = view.find('.user-menu .chat-message-items__item')
    expect(like.text()).toBe('❤ Like')
    await like.trigger('click')
    expect(io.payloads('chat:message-like-toggle')).toEqual([{ messageId: 'm-5' }])
    expect(view.find('.user-menu').exists()).toBe(false)
  })

  it('while the connection box is up the page beneath is inert, and Enter keeps the text the store could not send', async () => {
    const { io, view } = await openRoom()
    const field = view.find('.chat-composer__input')
    await field.setValue('not lost')
    io.drop()
    await flushPromises()
    expect(view.find('.conn-overlay').exists()).toBe(true)
    expect(view.find('.room-view__beneath').attributes()).toHaveProperty('inert')
    expect(view.find('.conn-overlay').element.closest('[inert]')).toBeNull()

    await field.trigger('keydown', { key: 'Enter' })
    await flushPromises()
    expect(io.events('chat:send')).toEqual([])
    expect((field.element as HTMLTextAreaElement).value).toBe('not lost')

    io.connect()
    io.serverSends('conn:rejoined', { users: [ME, OMAR] })
    await flushPromises()
    expect(view.find('.room-view__beneath').attributes()).not.toHaveProperty('inert')
    await field.trigger('keydown', { key: 'Enter' })
    await flushPromises()
    expect(io.payloads('chat:send')).toEqual([expect.objectContaining({ content: 'not lost' })])
    expect((field.element as HTMLTextAreaElement).value).toBe('')
  })

  it('leaving stops the typing announcement before the room is left', async () => {
    const { io, view } = await openRoom()
    const field = view.find('.chat-composer__input')
    await field.setValue('typing…')
    await field.trigger('input')
    view.unmount()
    wrapper = null
    expect(io.events().filter((e) => e === 'chat:typing' || e === 'room:leave')).toEqual(['chat:typing', 'chat:typing', 'room:leave'])
    expect(io.payloads('chat:typing')).toEqual([{ typing: true }, { typing: false }])
  })
})
