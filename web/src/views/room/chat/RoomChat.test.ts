import { afterEach, describe, expect, it, vi } from 'vitest'
import { enableAutoUnmount, flushPromises, mount } from '@vue/test-utils'
import { nextTick, reactive } from 'vue'
import { i18n } from '@/shell/locale'
import { currentUserFrom } from '../shell/currentUser'
import { createPopups } from '../shell/popups'
import { testStore } from '../testing/roomFixtures'
import { activeChat } from './activeChat'
import { BUSY_DRAW_GAP_MS } from '@/shell/frameTask'
import type { ChatHost } from './chatHost'
import RoomChat from './RoomChat.vue'
import { englishT, member, privateMessage, publicMessage } from './testing/chatFixtures'

enableAutoUnmount(afterEach)

/** The message area is brought up to date once a frame: after the next frame and the render it causes. */
// A drawing waits for the gap after the one before it, then for a frame.
const drawn = () =>
  new Promise<void>((done) => setTimeout(done, BUSY_DRAW_GAP_MS))
    .then(() => new Promise<void>((done) => requestAnimationFrame(() => done())))
    .then(() => nextTick())

const HOSTILE = [
  '<img src=x onerror="window.__xss=1">',
  '"><script>window.__xss=1</script>',
  '<svg onload=window.__xss=1>',
  "'><iframe src=javascript:window.__xss=1>",
]

function mountChat(you = member('me', { username: 'Mona', type: 'member' }), welcome: string | null = null, t = englishT, language = () => 'en') {
  const others = HOSTILE.map((name, i) => member(`h${i}`, { username: name, vip: i === 0 ? { id: 1, typeWeight: 'bold', typeLogo: 'javascript:x' } : null }))
  const { store, io } = testStore({ you, users: [you, ...others], over: { design: { welcome } as never } })
  const host: ChatHost = {
    store,
    socket: io.socket,
    currentUser: () => currentUserFrom(store.you ?? you),
    sounds: { playDm: vi.fn(), playMention: vi.fn(), playRoomJoin: vi.fn(), playRoomLeave: vi.fn() },
    popups: createPopups(),
    notify: { warning: vi.fn(), info: vi.fn(), error: vi.fn() },
    t,
    language,
    settings: reactive({ fontSize: 14, textBold: false, textColor: '#1f0004' }),
    profileImage: () => '/avatar.png',
    upload: vi.fn(),
    imageUrl: (path) => path,
    memberMenuForMessage: () => null,
    moderationClear: () => null,
  }
  const wrapper = mount(RoomChat, { props: { host }, attachTo: document.body })
  return { wrapper, store, io, others, send: (event: string, payload: unknown) => io.serverSends(event, payload) }
}

/** Elements or attributes that only markup from a member could have made. */
const foreign = (root: Element) =>
  root.querySelectorAll('script, iframe, svg, b, [onerror], [onload], [onmouseover], a[href^="javascript"]').length

describe('RoomChat', () => {
  it('shows hostile names, messages, notices and the welcome text as written', async () => {
    const t = mountChat(undefined, `Welcome %NAME% ${HOSTILE[1]} :1.`)
    for (const [i, user] of t.others.entries()) {
      t.send('chat:message', publicMessage(user, `${HOSTILE[(i + 1) % HOSTILE.length]}\nsecond line :2.`, {
        textColor: 'red;background:url(javascript:window.__xss=1)',
        image: { url: 'javascript:window.__xss=1' },
        audio: { dataUrl: 'data:text/html,<script>window.__xss=1</script>', duration: 1 },
      }))
      t.send('room:user-joined', { user: { ...user, clientId: `again-${i}` } })
      t.send('chat:broadcast', { actorUsername: user.username, content: HOSTILE[i] })
      t.send('chat:points-transfer-notice', { fromUsername: user.username, toUsername: HOSTILE[0], amount: 250 })
      t.send('chat:kicked', { targetClientId: 'x', targetUsername: user.username, actorUsername: HOSTILE[3] })
      t.send('chat:dm-message', privateMessage(user, 'me', HOSTILE[i]))
    }
    await drawn()
    const root = t.wrapper.element as HTMLElement
    expect(foreign(root)).toBe(0)
    const text = root.textContent ?? ''
    for (const hostile of HOSTILE) expect(text).toContain(hostile)
    expect(root.querySelector('.welcome-message')?.textContent).toBe(`Welcome Mona ${HOSTILE[1]} `)
    expect(root.querySelector('.welcome-message img')?.getAttribute('alt')).toBe(':1.')
    // Only the chat's own pictures: avatars, emoji, the crown of a VIP, the VIP logo made a service path.
    const sources = [...root.querySelectorAll('img')].map((img) => img.getAttribute('src') ?? '')
    expect(sources.filter((src) => !/^(\/avatar\.png|\/img\/simles\/\d\/\d+\.gif|\/images\/crown\.png|https?:\/\/[^/]+\/javascript:x)$/.test(src))).toEqual([])
    expect(root.querySelectorAll('audio, .voice-message, .message-image')).toHaveLength(0)
    const colours = [...root.querySelectorAll<HTMLElement>('.message-content')].map((el) => el.style.color)
    expect(colours.some((c) => c.includes('url'))).toBe(false)
    // Line breaks of messages become breaks, from the text only.
    expect(root.querySelectorAll('.chat-message .message-text br').length).toBe(HOSTILE.length)
    // The private conversations carry the names as written too.
    expect([...root.querySelectorAll('.chat-tab__name')].map((el) => el.textContent)).toEqual(HOSTILE)
  })

  it('marks an unread conversation and opens it on click', async () => {
    const t = mountChat()
    t.send('chat:dm-message', privateMessage(member('h1', { username: 'Omar' }), 'me', 'psst'))
    await nextTick()
    const tab = t.wrapper.find('.chat-tab--private')
    expect(tab.classes()).toContain('unread')
    await tab.trigger('click')
    await drawn()
    expect(t.wrapper.find('.chat-tab--private').classes()).toEqual(expect.arrayContaining(['active']))
    expect(t.wrapper.find('.chat-tab--private').classes()).not.toContain('unread')
    expect(t.wrapper.findAll('.chat-message .message-text').map((w) => w.text())).toEqual(['psst'])
  })

  it('sends a text with Enter and shows the paused label while the text is paused', async () => {
    const t = mountChat()
    const field = t.wrapper.find('textarea')
    await field.setValue('hello there')
    await field.trigger('keydown', { key: 'Enter' })
    expect(t.io.payloads('chat:send')).toEqual([{ content: 'hello there', textBold: false, textColor: '#1f0004' }])
    await t.wrapper.find('.chat-messages').trigger('contextmenu', { clientX: 5, clientY: 5 })
    const items = t.wrapper.findAll('.chat-area-menu .chat-popup-menu__item')
    expect(items.map((i) => i.text())).toEqual(['🧹Clear text (only me)', '⏸Pause text'])
    await items[1].trigger('click')
    expect(t.wrapper.find('.text-paused-label').text()).toBe('⏸ Text Paused')
  })

  it('a like badge shows the count and whether the user liked it', async () => {
    const t = mountChat()
    t.send('chat:message', publicMessage(t.others[1], 'like me', { id: 'm-1' }))
    t.send('chat:message-likes-updated', { messageId: 'm-1', count: 2, likers: [{ clientId: 'me', username: 'Mona' }, { clientId: 'h2', username: 'x' }] })
    await drawn()
    const badge = t.wrapper.find('.msg-like-badge')
    expect([badge.text(), badge.classes()]).toEqual(['❤ 2', ['msg-like-badge', 'msg-like-badge--mine']])
    expect(badge.attributes('title')).toBe('2 likes')
  })

  it('draws the lines that arrive within a frame once, in order, and keeps the lines it drew', async () => {
    const t = mountChat()
    t.send('chat:message', publicMessage(t.others[1], 'first', { id: 'first' }))
    await drawn()
    const first = t.wrapper.find('[data-message-id="first"]').element
    t.send('chat:message', publicMessage(t.others[1], 'second', { id: 'second' }))
    await drawn()
    expect(t.wrapper.find('[data-message-id="first"]').element).toBe(first)
    for (let i = 0; i < 40; i++) t.send('chat:message', publicMessage(t.others[1], `burst ${i}`, { id: `b${i}` }))
    await nextTick()
    expect(t.wrapper.find('[data-message-id="b0"]').exists()).toBe(false)
    await drawn()
    const ids = t.wrapper.findAll('.chat-messages .message').map((w) => w.attributes('data-message-id'))
    expect(ids).toEqual(['first', 'second', ...Array.from({ length: 40 }, (_, i) => `b${i}`)])
  })

  it('a line keeps to the window’s side with only its text in its own direction; a notice keeps its language’s', async () => {
    let language: 'ar' | 'en' = 'ar'
    const t = mountChat(
      undefined,
      null,
      (key, params) => {
        i18n.global.locale.value = language
        return i18n.global.t(key, params ?? {})
      },
      () => language,
    )
    t.send('chat:message', publicMessage(t.others[1], 'an English line', { id: 'latin' }))
    t.send('room:user-joined', { user: member('z1', { username: 'Zed' }) })
    language = 'en'
    t.send('room:user-joined', { user: member('z2', { username: 'Zoe' }) })
    await drawn()
    const line = t.wrapper.find('[data-message-id="latin"]')
    expect([line.find('.message-content').attributes('dir'), line.find('.message-text').attributes('dir')]).toEqual([undefined, 'auto'])
    const notices = t.wrapper.findAll('.system-notification .notice-content')
    expect(notices.map((n) => [n.text(), n.attributes('dir')])).toEqual([
      [i18n.global.t('chat.room.notify.join', { user: 'Zed' }, { locale: 'ar' }), 'rtl'],
      ['Zoe joined the room', 'ltr'],
    ])
    i18n.global.locale.value = 'en'
  })

  it('offers the media buttons only to those who may send media', async () => {
    expect(mountChat(member('me', { username: 'G' })).wrapper.find('.chat-composer__image').exists()).toBe(false)
    expect(mountChat(member('me', { username: 'M', type: 'member' })).wrapper.find('.chat-composer__voice').exists()).toBe(true)
  })

  it('is the open chat while mounted', async () => {
    const t = mountChat()
    expect(activeChat.value).not.toBeNull()
    t.wrapper.unmount()
    await flushPromises()
    expect(activeChat.value).toBeNull()
  })
})
