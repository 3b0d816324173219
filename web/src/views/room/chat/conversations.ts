// The chat's lists: the public list and one list per private conversation, the open tab, the unread state
// (the new-messages count of the public list, the unread mark of a conversation), pausing the public text,
// the members who left, and the own lines shown before the service echoes them (images).
//
// The lists are the chat's own, filled from the messages that arrive while the page lives: the store's message
// list, with the join snapshot's recent messages, is not shown. Messages sent while the connection was away
// are taken from the recent messages that the rejoin brings.
import { computed, reactive, ref, shallowReactive, shallowRef } from 'vue'
import {
  FURTHER_ERROR_CODES,
  MESSAGE_CAP,
  SOCKET_EVENTS as EV,
  useSocketEvent,
  type ChatMessage,
  type RoomSession,
  type RoomUser,
  type SocketLike,
} from '@/realtime'
import { accountRank } from '../accountRank'
import { entryFromMessage, mentionsUser, nextEntryKey, type ChatEntry } from './chatEntries'
import { appendCapped, replaceLine } from './chatLog'
import { createChatScroll } from './chatScroll'
import { isObject, orDefault, text, type ChatNotifier, type ChatSounds } from './chatTypes'
import { canIStartPrivateChat, privateRefusalKey } from './privateRules'
import type { Translate } from './richText'

export const PUBLIC_TAB = 'public'

export type ConversationsStore = Pick<RoomSession, 'state' | 'you' | 'users' | 'privateMessages' | 'messages'>

export interface PrivateConversation {
  /** The other member's client id. */
  userId: string
  username: string
  timestamp: Date
  hasUnread: boolean
}

/** What becomes of a public line while the text is paused. */
export type WhilePaused = 'show' | 'hold' | 'drop'

export interface ConversationsDeps {
  store: ConversationsStore
  socket: SocketLike
  /** The user's own account type. */
  accountType(): string
  sounds: Pick<ChatSounds, 'playDm' | 'playMention'>
  notify: Pick<ChatNotifier, 'warning'>
  t: Translate
  now(): number
}

export function createConversations(deps: ConversationsDeps) {
  const { store, t, now } = deps
  const ownId = () => store.you?.clientId ?? null

  const activeTab = ref<string>(PUBLIC_TAB)
  const privateChats = ref<PrivateConversation[]>([])
  // Every list is replaced, never changed in place, and keeps the newest lines the store keeps (chatLog.ts).
  const privateLines = shallowReactive<Record<string, readonly ChatEntry[]>>({})
  const publicMessages = shallowRef<readonly ChatEntry[]>([])
  const pausedEntries = shallowRef<readonly ChatEntry[]>([])
  const isTextPaused = ref(false)
  const welcomeMessageHidden = ref(false)
  // Members who left while the page was open; a reactive set tracks each id on its own, and a leave or return
  // touches one entry instead of copying every departure of the session.
  const departedClientIds = reactive(new Set<string>())
  const rememberedNames = new Map<string, string>()
  const scroll = createChatScroll(activeTab, PUBLIC_TAB, t)

  const getPrivateChatMessages = (id: string): readonly ChatEntry[] => privateLines[id] ?? []
  const hasPrivateConversation = (id: string) => privateChats.value.some((c) => c.userId === id)
  const isPrivateTab = (tab: string) => tab !== PUBLIC_TAB
  const isRecipientGone = (id: string) => departedClientIds.has(id)
  const isPrivateRecipientGone = computed(() => isPrivateTab(activeTab.value) && isRecipientGone(activeTab.value))

  function remember(user: Partial<RoomUser> | null | undefined): void {
    if (user && typeof user.clientId === 'string' && typeof user.username === 'string') {
      rememberedNames.set(user.clientId, user.username)
    }
  }
  // Remembered from each whole member list (the page's first one, a join answer, a rejoin answer) and from each
  // join; a join or leave never walks the whole list again.
  const rememberAll = (users: unknown) => {
    if (Array.isArray(users)) for (const user of users) if (isObject(user)) remember(user as Partial<RoomUser>)
  }
  rememberAll(store.users)

  /** The name of a member seen since the page opened. */
  const rememberedName = (id: string): string | undefined => rememberedNames.get(id)

  // --- the public list ------------------------------------------------------------------------------
  function appendPublic(...entries: ChatEntry[]): void {
    if (entries.length === 0) return
    publicMessages.value = appendCapped(publicMessages.value, entries, MESSAGE_CAP)
    scroll.publicLinesAdded(entries)
  }

  /** A public line: shown, or while the text is paused held back ("hold") or lost ("drop"). */
  function addPublicLine(entry: ChatEntry, whilePaused: WhilePaused): void {
    if (isTextPaused.value && whilePaused !== 'show') {
      if (whilePaused === 'hold') pausedEntries.value = appendCapped(pausedEntries.value, [entry], MESSAGE_CAP)
      return
    }
    appendPublic(entry)
    scroll.requestEndScroll()
  }

  /** Empties the public list and the held lines. */
  function clearPublic(): void {
    publicMessages.value = []
    pausedEntries.value = []
  }

  /** The room's text was cleared for everyone: the public list empties and the welcome line goes for good. */
  function clearForEveryone(): void {
    clearPublic()
    welcomeMessageHidden.value = true
  }

  /** Pauses the public text, or resumes it and shows the held lines in order. */
  function toggleTextPause(): void {
    if (!isTextPaused.value) {
      isTextPaused.value = true
      return
    }
    isTextPaused.value = false
    const held = pausedEntries.value
    pausedEntries.value = []
    appendPublic(...held)
    scroll.requestEndScroll()
  }

  function receivePublic(message: ChatMessage): void {
    if (!isObject(message)) return
    markSeen(message)
    const own = !!ownId() && message.user?.clientId === ownId()
    if (own && message.image) return
    const entry = entryFromMessage(message, ownId(), now())
    addPublicLine(entry, own ? 'show' : 'hold')
    if (!own && entry.content && mentionsUser(entry.content, store.you?.username ?? '')) deps.sounds.playMention()
  }

  // --- private conversations ------------------------------------------------------------------------
  function ensureConversation(id: string, username: string, timestamp: Date): PrivateConversation {
    let conversation = privateChats.value.find((c) => c.userId === id)
    if (!conversation) {
      privateChats.value.push({ userId: id, username, timestamp, hasUnread: false })
      privateLines[id] ??= []
      conversation = privateChats.value[privateChats.value.length - 1]
    }
    return conversation
  }

  const addPrivate = (id: string, entry: ChatEntry) => {
    privateLines[id] = appendCapped(privateLines[id] ?? [], [entry], MESSAGE_CAP)
  }

  /** Adds a line to an open conversation (nothing without one). */
  function appendPrivateLine(id: string, entry: ChatEntry): void {
    if (!hasPrivateConversation(id)) return
    addPrivate(id, entry)
    if (activeTab.value === id) scroll.requestEndScroll()
  }

  function receivePrivate(message: ChatMessage): void {
    if (!isObject(message) || !isObject(message.from)) return
    const own = !!ownId() && message.from.clientId === ownId()
    if (own && message.image) return
    const key = own ? text(message.to) : text(message.from.clientId)
    if (!key) return
    const entry = entryFromMessage(message, ownId(), now())
    const name = own ? (rememberedNames.get(key) ?? 'User') : text(message.from.username)
    const conversation = ensureConversation(key, name, entry.timestamp)
    addPrivate(key, entry)
    if (activeTab.value === key) {
      scroll.requestEndScroll()
    } else if (!own) {
      conversation.hasUnread = true
      deps.sounds.playDm()
    }
  }

  function switchTab(tab: string): void {
    if (tab === PUBLIC_TAB) {
      activeTab.value = PUBLIC_TAB
      scroll.backAtEnd()
      scroll.requestEndScroll(true)
      return
    }
    if (activeTab.value === PUBLIC_TAB) scroll.resetNewCount()
    activeTab.value = tab
    const conversation = privateChats.value.find((c) => c.userId === tab)
    if (conversation) conversation.hasUnread = false
    scroll.requestEndScroll(true)
  }

  function closePrivateChat(id: string): void {
    privateChats.value = privateChats.value.filter((c) => c.userId !== id)
    delete privateLines[id]
    if (activeTab.value === id) switchTab(PUBLIC_TAB)
  }

  /** Opens (or shows) the conversation with a member, under the room's private-message rule. */
  function openPrivateChat(target: { id: string; name: string }): void {
    if (!target?.id || target.id === ownId()) return
    if (!hasPrivateConversation(target.id)) {
      const whoCanDm = store.privateMessages?.whoCanDm ?? 'all'
      if (!canIStartPrivateChat(whoCanDm, accountRank(deps.accountType()))) {
        deps.notify.warning(t('chat.room.toast.privateChatBlocked'), t(`chat.room.toast.${privateRefusalKey(whoCanDm)}`))
        return
      }
      ensureConversation(target.id, target.name, new Date(now()))
    }
    switchTab(target.id)
  }

  const dmRejectedModal = reactive({ show: false, targetName: '' })
  function showPrivateRejected(name: string): void {
    dmRejectedModal.targetName = name
    dmRejectedModal.show = true
  }
  const closeDmRejectedModal = () => {
    dmRejectedModal.show = false
  }

  // --- own lines before the echo (images) -----------------------------------------------------------
  function appendOwnLine(tab: string, entry: ChatEntry): void {
    if (tab === PUBLIC_TAB) appendPublic(entry)
    else if (hasPrivateConversation(tab)) addPrivate(tab, entry)
    else return
    scroll.requestEndScroll()
  }

  // The changed line is a new line in a new list: only its own block of the view is drawn again.
  function updateOwnLine(id: string | number, change: Partial<ChatEntry>): void {
    const changed = (line: ChatEntry): ChatEntry => ({ ...line, ...change })
    publicMessages.value = replaceLine(publicMessages.value, id, changed)
    for (const key of Object.keys(privateLines)) {
      const next = replaceLine(privateLines[key], id, changed)
      if (next !== privateLines[key]) privateLines[key] = next
    }
  }

  function removeOwnLine(id: string | number): void {
    if (publicMessages.value.some((e) => e.id === id)) publicMessages.value = publicMessages.value.filter((e) => e.id !== id)
    for (const key of Object.keys(privateLines)) {
      if (privateLines[key].some((e) => e.id === id)) privateLines[key] = privateLines[key].filter((e) => e.id !== id)
    }
  }

  // --- messages missed while the connection was away ------------------------------------------------
  // Ids of the public messages this page has had: those it received, and the first snapshot's, which it does
  // not show. A later snapshot or a rejoin answer brings the room's recent messages again: those the page has
  // not had were sent while it was away, and are added in their order, once.
  // Only the newest ids can come back in a rejoin's recent messages: the set keeps twice what the store keeps,
  // so that it does not grow for as long as the page lives.
  const seenMessageIds = new Set<string>()
  const idOf = (message: Partial<ChatMessage>): string | null =>
    typeof message.id === 'string' || typeof message.id === 'number' ? String(message.id) : null

  function markSeen(message: Partial<ChatMessage>): void {
    const id = idOf(message)
    if (id === null) return
    seenMessageIds.delete(id)
    seenMessageIds.add(id)
    if (seenMessageIds.size > 2 * MESSAGE_CAP) seenMessageIds.delete(seenMessageIds.values().next().value as string)
  }

  function catchUp(messages: unknown): void {
    if (!Array.isArray(messages)) return
    for (const message of messages) {
      if (!isObject(message)) continue
      const id = idOf(message)
      if (id !== null && !seenMessageIds.has(id)) receivePublic(message as unknown as ChatMessage)
    }
  }

  // A page made after its room's snapshot arrived (the browser flow) finds the snapshot in the store.
  let snapshotSeen = store.state === 'in-room' || store.state === 'reconnecting'
  if (snapshotSeen) store.messages.forEach(markSeen)

  function roomSnapshot(recentMessages: unknown): void {
    if (snapshotSeen) {
      catchUp(recentMessages)
      return
    }
    snapshotSeen = true
    if (Array.isArray(recentMessages)) recentMessages.filter(isObject).forEach(markSeen)
  }

  // --- the service's events -------------------------------------------------------------------------
  const on = <P>(event: Parameters<typeof useSocketEvent>[0], handler: (payload: P) => void) =>
    useSocketEvent<P>(event, handler, deps.socket)

  on(EV.ROOM_USER_JOINED, (payload) => {
    const user = isObject(payload) && isObject(payload.user) ? (payload.user as Partial<RoomUser>) : null
    if (!user || typeof user.clientId !== 'string') return
    remember(user)
    departedClientIds.delete(user.clientId)
  })
  on(EV.ROOM_JOINED, (payload) => rememberAll(isObject(payload) ? payload.users : undefined))
  on(EV.CONN_REJOINED, (payload) => rememberAll(isObject(payload) ? payload.users : undefined))
  on(EV.ROOM_USER_LEFT, (payload) => {
    const id = isObject(payload) ? text(payload.clientId) : ''
    if (id) departedClientIds.add(id)
  })
  on<ChatMessage>(EV.CHAT_MESSAGE, receivePublic)
  on(EV.ROOM_JOINED, (payload) => roomSnapshot(isObject(payload) ? payload.recentMessages : undefined))
  on(EV.CONN_REJOINED, (payload) => catchUp(isObject(payload) ? payload.recentMessages : undefined))
  on<ChatMessage>(EV.CHAT_DM_MESSAGE, receivePrivate)
  on<Record<string, unknown>>(EV.CHAT_DM_FAILED, (payload) => {
    if (isObject(payload) && payload.code === FURTHER_ERROR_CODES.DM_REJECTED_BY_USER) {
      showPrivateRejected(orDefault(payload.targetUsername, 'this user'))
    }
  })

  return {
    activeTab,
    privateChats,
    publicMessages,
    pausedEntries,
    getPrivateChatMessages,
    hasPrivateConversation,
    switchTab,
    closePrivateChat,
    openPrivateChat,
    departedClientIds,
    isRecipientGone,
    isPrivateRecipientGone,
    rememberedName,
    scroll,
    addPublicLine,
    appendPrivateLine,
    clearPublic,
    clearForEveryone,
    isTextPaused,
    toggleTextPause,
    welcomeMessageHidden,
    dmRejectedModal,
    showPrivateRejected,
    closeDmRejectedModal,
    appendOwnLine,
    updateOwnLine,
    removeOwnLine,
    newEntryKey: nextEntryKey,
  }
}

export type Conversations = ReturnType<typeof createConversations>
