// Builders for the chat's tests: a room with the user and other members over a fake socket, the chat's parts
// made over it with recording sounds and notices, a message area whose scroll position the test sets, and the
// service's messages.
import { vi } from 'vitest'
import { effectScope } from 'vue'
import type { ChatMessage, RoomJoinedPayload, RoomUser } from '@/realtime'
import { i18n } from '@/shell/locale'
import { createPopups } from '../../shell/popups'
import { currentUserFrom } from '../../shell/currentUser'
import { member, testStore } from '../../testing/roomFixtures'
import { createChatComposer, type ComposerDeps } from '../composer/useChatComposer'
import type { ChatAudio } from '../chatTypes'
import { createRoomChat, type RoomChatDeps } from '../roomChat'

export { member }

/** The English catalogue, so assertions read as the user does. */
export function englishT(key: string, params?: Record<string, unknown>): string {
  i18n.global.locale.value = 'en'
  return i18n.global.t(key, params ?? {})
}

/** A message area: `distance` is how far the view is from the end; scrolling to the end sets it to 0. */
export function fakeScroller(distance = 0) {
  return {
    distance,
    scrolls: 0,
    distanceToEnd() {
      return this.distance
    },
    scrollToEnd() {
      this.scrolls += 1
      this.distance = 0
    },
  }
}

export function fakeAudio(): ChatAudio & { playing: boolean; src: string; end(): void } {
  const ended: Array<() => void> = []
  return {
    playing: false,
    src: '',
    play() {
      this.playing = true
      return Promise.resolve()
    },
    pause() {
      this.playing = false
    },
    addEventListener(_type: 'ended', listener: () => void) {
      ended.push(listener)
    },
    end() {
      this.playing = false
      for (const fn of ended) fn()
    },
  }
}

let seq = 0

/** A public message of `from` as the service relays it. */
export function publicMessage(from: RoomUser, content = 'hello', over: Partial<ChatMessage> = {}): ChatMessage {
  return { id: `m-${++seq}`, user: { clientId: from.clientId, username: from.username }, content, timestamp: 1_700_000_000_000, ...over }
}

/** A private message from `from` to the client id `to`. */
export function privateMessage(from: RoomUser, to: string, content = 'psst', over: Partial<ChatMessage> = {}): ChatMessage {
  return { id: `m-${++seq}`, from: { clientId: from.clientId, username: from.username }, to, content, timestamp: 1_700_000_000_000, ...over }
}

export interface ChatSetup {
  you?: RoomUser
  others?: RoomUser[]
  over?: Partial<RoomJoinedPayload>
  deps?: Partial<RoomChatDeps>
  /** How far the message area is from its end when the chat starts. */
  distance?: number
}

export function setupChat({ you = member('me', { username: 'Mona' }), others = [member('o1', { username: 'Omar' })], over, deps, distance = 0 }: ChatSetup = {}) {
  const { store, io } = testStore({ you, users: [you, ...others], over })
  const sounds = { playDm: vi.fn(), playMention: vi.fn(), playRoomJoin: vi.fn(), playRoomLeave: vi.fn() }
  const notify = { warning: vi.fn(), info: vi.fn(), error: vi.fn() }
  const popups = createPopups()
  const scroller = fakeScroller(distance)
  const audios: ReturnType<typeof fakeAudio>[] = []
  const scope = effectScope()
  const chat = scope.run(() =>
    createRoomChat({
      store,
      socket: io.socket,
      currentUser: () => currentUserFrom(store.you ?? you),
      sounds,
      popups,
      t: englishT,
      language: () => 'en',
      notify,
      fontSize: () => 14,
      profileImage: () => '/avatar.png',
      createAudio: (src) => {
        const audio = fakeAudio()
        audio.src = src
        audios.push(audio)
        return audio
      },
      ...deps,
    }),
  )!
  chat.conversations.scroll.attachScroller(scroller)
  return {
    store,
    io,
    chat,
    conversations: chat.conversations,
    scroll: chat.conversations.scroll,
    notices: chat.notices,
    menus: chat.menus,
    media: chat.media,
    look: chat.look,
    sounds,
    notify,
    popups,
    scroller,
    audios,
    scope,
    /** The service sends an event to this client. */
    send: (event: string, payload?: unknown) => io.serverSends(event, payload),
    /** The texts of the public list, in order. */
    publicTexts: () => chat.conversations.publicMessages.value.map((e) => e.content),
    /** The user scrolls: the view is `distance` from the end. */
    scrollTo(distance: number) {
      scroller.distance = distance
      chat.conversations.scroll.onScroll()
    },
  }
}

/** A recording that hands over `blob` when stopped. */
export function fakeCapture(blob: Blob = new Blob(['voice'], { type: 'audio/webm' })) {
  const capture = {
    stopped: 0,
    cancelled: 0,
    stop: vi.fn(async () => {
      capture.stopped += 1
      return blob
    }),
    cancel: vi.fn(() => {
      capture.cancelled += 1
    }),
  }
  return capture
}

/** An HTTP client failure as axios reports it. */
export function httpFailure(status: number, data?: unknown): Error {
  return Object.assign(new Error(`Request failed with status code ${status}`), { response: { status, data } })
}

export function setupComposer(options: ChatSetup = {}, composerDeps: Partial<ComposerDeps> = {}) {
  const t = setupChat(options)
  const capture = fakeCapture()
  const upload = vi.fn(async (_file: Blob, _name: string): Promise<{ data?: unknown }> => ({
    data: { success: true, url: '/uploads/chat/p.png', message: 'Image uploaded.' },
  }))
  const settings = { textBold: false, textColor: '#1f0004' }
  const startCapture = vi.fn(async () => capture)
  const composer = t.scope.run(() =>
    createChatComposer({
      store: t.store,
      conversations: t.conversations,
      currentUser: () => currentUserFrom(t.store.you!),
      settings: () => settings,
      upload,
      imageUrl: (path) => (path.startsWith('http') ? path : `https://service.test${path}`),
      notify: t.notify,
      t: englishT,
      popups: t.popups,
      startCapture,
      readDataUrl: async (blob) => `data:${blob.type};base64,QUJD`,
      shrink: async (file) => file,
      objectUrls: { create: () => 'blob:preview', revoke: () => undefined },
      random: () => 0.123456789,
      ...composerDeps,
    }),
  )!
  return { ...t, composer, capture, upload, settings, startCapture }
}

export const pngFile = (name = 'p.png', bytes = 10) => new File([new Uint8Array(bytes)], name, { type: 'image/png' })
