// The room chat's state and rules: the public list and the private conversations, the notices, the end-scroll
// and new-messages banner, pausing the text, likes with their menus, voice-note playback and the dialogs.
// The chat keeps lists of its own, filled from the socket events that arrive while the page lives (the store's
// message list, with the join snapshot's recent messages, is not shown). Everything the page offers it comes
// in through `RoomChatDeps`, so the rules run the same in the room page, in a test page and in unit tests.
import { computed, nextTick, reactive, ref, shallowRef, watch } from 'vue'
import { getImageUrl } from '@/api'
import {
  FURTHER_ERROR_CODES,
  SOCKET_EVENTS as EV,
  formatAccountType,
  getUserColor,
  useSocketEvent,
  type ChatMessage,
  type RoomSession,
  type RoomUser,
  type SocketLike,
} from '@/realtime'
import { accountRank } from '../accountRank'
import { createKeyedLookup } from '../keyedLookup'
import { isCssColour } from '../cssColour'
import { userMenuPlacement } from '../members/userMenuRules'
import { CONTEXT_MENU_CLASS, SENDER_NAME_ATTRIBUTE, isInside, type Popups } from '../shell/popups'
import {
  entryFromMessage,
  isRealMessage,
  mentionsUser,
  nextEntryKey,
  noticeEntry,
  type ChatEntry,
} from './chatEntries'
import { EMOJI_COUNT, parseMessageWithEmojis } from './emoji'
import { buildNotice, type NoticeValues } from './notices'
import { canIStartPrivateChat, privateRefusalKey } from './privateRules'
import { fillText, span, type RichNode, type Translate } from './richText'

export const NEAR_BOTTOM_PX = 80
export const PUBLIC_TAB = 'public'
export const CHAT_MENU_CLASS = 'chat-menu'
/** The VIP mark of a registered VIP profile whose type has no logo. */
export const VIP_PROFILE_MARK = '/images/crown.png'
const DEFAULT_ACTOR = 'an admin'
const SOMEONE = 'Someone'
const DEFAULT_FONT_SIZE = 14

/** Own account types that see the room-settings and cleared-history notices. */
const SETTINGS_NOTICE_TYPES = ['admin', 'superadmin', 'master', 'mastergirl', 'owner', 'root']
/** Own account types that see every account notice (not only their own actions). */
const ACCOUNT_NOTICE_TYPES = ['superadmin', 'master', 'mastergirl', 'owner', 'root']

export type ChatStore = Pick<
  RoomSession,
  'you' | 'users' | 'state' | 'design' | 'privateMessages' | 'messageLikes' | 'toggleMessageLike'
>

export interface ChatUser {
  name: string
  accountType: string
  permissions: Readonly<Record<string, boolean>>
}

export interface ChatSounds {
  playDm(): void
  playMention(): void
  playRoomJoin(): void
  playRoomLeave(): void
}

export interface ChatNotifier {
  warning(title: string, message?: string): unknown
  info(title: string, message?: string): unknown
  error(title: string, message?: string): unknown
}

export interface ChatAudio {
  play(): Promise<unknown> | unknown
  pause(): void
  addEventListener(type: 'ended', listener: () => void): void
}

/** The message area as the chat needs it. */
export interface ChatScroller {
  distanceToEnd(): number
  scrollToEnd(): void
}

export interface PrivateConversation {
  /** The other member's client id. */
  userId: string
  username: string
  timestamp: Date
  hasUnread: boolean
}

/** The line a message menu acts on. */
export interface MessageTarget {
  messageId: string
  sender: string
  isOwn: boolean
}

export interface RoomChatDeps {
  store: ChatStore
  socket: SocketLike
  currentUser(): ChatUser
  sounds: ChatSounds
  popups: Popups
  t: Translate
  notify: ChatNotifier
  /** The personal font size in pixels. */
  fontSize(): number
  /** The picture of a member by name (picture 0 for a stranger). */
  profileImage(name: string): string
  /**
   * The member menu's message mode: opens the member menu for a present member; true when it did. Null until
   * the member menu offers a message mode: the chat's own like menu serves instead.
   */
  memberMenuForMessage?(): ((event: MouseEvent, memberClientId: string, target: MessageTarget) => boolean) | null
  /** The clear-chat action of moderation; null until moderation is in the room. */
  moderationClear?(): (() => void) | null
  createAudio?(src: string): ChatAudio
  now?(): number
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
const text = (value: unknown): string => (typeof value === 'string' ? value : '')
const orDefault = (value: unknown, fallback: string) => (typeof value === 'string' && value !== '' ? value : fallback)

function browserAudio(src: string): ChatAudio {
  return new Audio(src)
}

export function createRoomChat(deps: RoomChatDeps) {
  const { store, t } = deps
  const now = () => (deps.now ? deps.now() : Date.now())
  const createAudio = deps.createAudio ?? browserAudio
  const ownId = () => store.you?.clientId ?? null
  const ownType = () => deps.currentUser().accountType

  // --- lists ----------------------------------------------------------------------------------------
  const activeTab = ref<string>(PUBLIC_TAB)
  const privateChats = ref<PrivateConversation[]>([])
  const privateLines = reactive<Record<string, ChatEntry[]>>({})
  const publicMessages = ref<ChatEntry[]>([])
  const pausedEntries = ref<ChatEntry[]>([])
  const isTextPaused = ref(false)
  const welcomeMessageHidden = ref(false)
  // Members who left while the page was open; a reactive set tracks each id on its own, and a leave or return
  // touches one entry instead of copying every departure of the session.
  const departedClientIds = reactive(new Set<string>())
  const rememberedNames = new Map<string, string>()

  const getPrivateChatMessages = (id: string): ChatEntry[] => privateLines[id] ?? []
  const hasPrivateConversation = (id: string) => privateChats.value.some((c) => c.userId === id)
  const isPrivateTab = (tab: string) => tab !== PUBLIC_TAB
  const isRecipientGone = (id: string) => departedClientIds.has(id)
  const isPrivateRecipientGone = computed(() => isPrivateTab(activeTab.value) && isRecipientGone(activeTab.value))

  function remember(user: Partial<RoomUser> | null | undefined): void {
    if (user && typeof user.clientId === 'string' && typeof user.username === 'string') {
      rememberedNames.set(user.clientId, user.username)
    }
  }
  watch(
    () => store.users,
    (users) => {
      for (const user of users ?? []) remember(user)
    },
    { immediate: true },
  )

  // --- scrolling and the new-messages banner --------------------------------------------------------
  const newPublicMessagesCount = ref(0)
  const atEnd = ref(true)
  let scroller: ChatScroller | null = null

  function attachScroller(next: ChatScroller | null): void {
    scroller = next
  }

  /** Scrolls to the end after the next render: forced, on a private tab, or when the area is at its end. */
  function requestEndScroll(force = false): void {
    if (!(force || isPrivateTab(activeTab.value) || atEnd.value)) return
    void nextTick(() => scroller?.scrollToEnd())
  }

  function onScroll(): void {
    if (!scroller) return
    atEnd.value = scroller.distanceToEnd() <= NEAR_BOTTOM_PX
    if (atEnd.value) newPublicMessagesCount.value = 0
  }

  function appendPublic(...entries: ChatEntry[]): void {
    if (entries.length === 0) return
    publicMessages.value.push(...entries)
    if (activeTab.value === PUBLIC_TAB && !atEnd.value) {
      newPublicMessagesCount.value += entries.filter(isRealMessage).length
    }
  }

  const newMessagesBannerText = computed(() =>
    newPublicMessagesCount.value === 1
      ? t('chat.room.newMessagesBanner.one')
      : t('chat.room.newMessagesBanner.many', { n: newPublicMessagesCount.value }),
  )
  const showNewMessagesBanner = computed(() => activeTab.value === PUBLIC_TAB && newPublicMessagesCount.value > 0)

  function jumpToLatestPublic(): void {
    newPublicMessagesCount.value = 0
    requestEndScroll(true)
  }

  const resetNewCount = () => {
    newPublicMessagesCount.value = 0
  }

  // --- notices --------------------------------------------------------------------------------------
  /** Adds a notice of `type` to the public list (or holds it while the text is paused). */
  function addSystemNotice(type: string, values: NoticeValues = {}): void {
    const notice = buildNotice(type, values, t)
    const entry = noticeEntry(type, notice.body, notice.textColor, now(), notice.pointsTier ? { pointsTier: notice.pointsTier } : {})
    if (isTextPaused.value) {
      if (type !== 'kick' && type !== 'ban') pausedEntries.value.push(entry)
      return
    }
    appendPublic(entry)
    requestEndScroll()
  }

  const seesSettingsNotices = () => SETTINGS_NOTICE_TYPES.includes(ownType())

  // --- receiving ------------------------------------------------------------------------------------
  function receivePublic(message: ChatMessage): void {
    if (!isObject(message)) return
    const own = !!ownId() && message.user?.clientId === ownId()
    if (own && message.image) return
    const entry = entryFromMessage(message, ownId(), now())
    if (isTextPaused.value && !own) {
      pausedEntries.value.push(entry)
    } else {
      appendPublic(entry)
      requestEndScroll()
    }
    if (!own && entry.content && mentionsUser(entry.content, store.you?.username ?? '')) deps.sounds.playMention()
  }

  function ensureConversation(id: string, username: string, timestamp: Date): PrivateConversation {
    let conversation = privateChats.value.find((c) => c.userId === id)
    if (!conversation) {
      privateChats.value.push({ userId: id, username, timestamp, hasUnread: false })
      privateLines[id] = privateLines[id] ?? []
      conversation = privateChats.value[privateChats.value.length - 1]
    }
    return conversation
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
    privateLines[key].push(entry)
    if (activeTab.value === key) {
      requestEndScroll()
    } else if (!own) {
      conversation.hasUnread = true
      deps.sounds.playDm()
    }
  }

  function memberJoined(payload: unknown): void {
    const user = isObject(payload) && isObject(payload.user) ? (payload.user as Partial<RoomUser>) : null
    if (!user || typeof user.clientId !== 'string') return
    remember(user)
    departedClientIds.delete(user.clientId)
    const vip = isObject(user.vip) ? user.vip : null
    if (vip?.typeWeight === 'bold') {
      addSystemNotice('vipJoin', {
        user: text(user.username),
        typeName: orDefault(vip.typeName, 'VIP'),
        typeLogo: typeof vip.typeLogo === 'string' ? vip.typeLogo : null,
      })
    } else {
      addSystemNotice('join', { user: text(user.username) })
    }
    deps.sounds.playRoomJoin()
  }

  function memberLeft(payload: unknown): void {
    const id = isObject(payload) ? text(payload.clientId) : ''
    if (!id) return
    const name =
      rememberedNames.get(id) ?? store.users.find((u) => u?.clientId === id)?.username ?? SOMEONE
    departedClientIds.add(id)
    addSystemNotice('exit', { user: name })
    deps.sounds.playRoomLeave()
    if (hasPrivateConversation(id)) {
      const at = now()
      const body = fillText(t, 'chat.room.notify.exit', { user: span('notification-username', name) })
      privateLines[id].push(noticeEntry('exit', body, buildNotice('exit', {}, t).textColor, at, { id: `sys-exit-${at}` }))
      if (activeTab.value === id) requestEndScroll()
    }
  }

  function removedByStaff(type: 'kick' | 'ban', payload: unknown): void {
    if (!isObject(payload)) return
    const target = text(payload.targetClientId)
    if (target && target === ownId()) return
    addSystemNotice(type, {
      user: orDefault(payload.targetUsername, rememberedNames.get(target) ?? SOMEONE),
      admin: orDefault(payload.actorUsername, DEFAULT_ACTOR),
    })
  }

  function chatCleared(payload: unknown): void {
    const admin = orDefault(isObject(payload) ? payload.actorUsername : '', DEFAULT_ACTOR)
    if (isTextPaused.value) {
      addSystemNotice('clear', { admin })
      return
    }
    publicMessages.value = []
    pausedEntries.value = []
    welcomeMessageHidden.value = true
    addSystemNotice('clear', { admin })
    requestEndScroll(true)
  }

  function accountAction(payload: unknown): void {
    if (!isObject(payload)) return
    const mine = !!ownId() && payload.actorClientId === ownId()
    if (!mine && !ACCOUNT_NOTICE_TYPES.includes(ownType())) return
    addSystemNotice('account', {
      action: text(payload.action),
      user: text(payload.username),
      admin: orDefault(payload.actorUsername, DEFAULT_ACTOR),
    })
  }

  function rankUpdated(payload: unknown): void {
    if (!isObject(payload) || !ownId() || payload.targetClientId !== ownId()) return
    const actor = orDefault(payload.actorUsername, DEFAULT_ACTOR)
    if (payload.action === 'deleted') {
      deps.notify.warning(t('chat.room.toast.accountDeleted'), t('chat.room.toast.accountDeletedBody', { actor }))
    } else {
      deps.notify.info(
        t('chat.room.toast.accountUpdated'),
        t('chat.room.toast.accountUpdatedBody', { rank: formatAccountType(text(payload.newType)), actor }),
      )
    }
  }

  const staffNotice = (type: string) => (payload: unknown) => {
    const actor = isObject(payload) ? text(payload.actorUsername) : ''
    if (actor && seesSettingsNotices()) addSystemNotice(type, { admin: actor })
  }

  const on = <P>(event: Parameters<typeof useSocketEvent>[0], handler: (payload: P) => void) =>
    useSocketEvent<P>(event, handler, deps.socket)

  on(EV.ROOM_USER_JOINED, memberJoined)
  on(EV.ROOM_USER_LEFT, memberLeft)
  on<ChatMessage>(EV.CHAT_MESSAGE, receivePublic)
  on<ChatMessage>(EV.CHAT_DM_MESSAGE, receivePrivate)
  on<Record<string, unknown>>(EV.CHAT_DM_FAILED, (payload) => {
    if (isObject(payload) && payload.code === FURTHER_ERROR_CODES.DM_REJECTED_BY_USER) {
      showPrivateRejected(orDefault(payload.targetUsername, 'this user'))
    }
  })
  on(EV.CHAT_KICKED, (payload) => removedByStaff('kick', payload))
  on(EV.CHAT_USER_BANNED, (payload) => removedByStaff('ban', payload))
  on(EV.CHAT_CLEARED, chatCleared)
  on<Record<string, unknown>>(EV.CHAT_BROADCAST, (payload) => {
    addSystemNotice('message', {
      admin: orDefault(payload?.actorUsername, DEFAULT_ACTOR),
      text: text(payload?.content),
    })
  })
  on<Record<string, unknown>>(EV.CHAT_POINTS_TRANSFER_NOTICE, (payload) => {
    const amount = Number(payload?.amount)
    addSystemNotice('pointsTransfer', {
      from: orDefault(payload?.fromUsername, SOMEONE),
      to: orDefault(payload?.toUsername, 'someone'),
      amount: Number.isFinite(amount) ? amount : 0,
    })
  })
  on(EV.CHAT_ACCOUNT_ACTION, accountAction)
  on(EV.CHAT_USER_RANK_UPDATED, rankUpdated)
  for (const event of [
    EV.ROOM_DESIGN_UPDATED,
    EV.ROOM_VOICE_UPDATED,
    EV.ROOM_WEBCAM_UPDATED,
    EV.ROOM_PRIVATE_UPDATED,
    EV.ROOM_ADVANCED_UPDATED,
  ]) {
    on(event, staffNotice('roomSettings'))
  }
  on(EV.ROOM_LOGS_CLEARED, staffNotice('logsCleared'))
  on(EV.ROOM_REPORTS_CLEARED, staffNotice('reportsCleared'))

  // --- tabs and private conversations ---------------------------------------------------------------
  function switchTab(tab: string): void {
    if (tab === PUBLIC_TAB) {
      activeTab.value = PUBLIC_TAB
      newPublicMessagesCount.value = 0
      atEnd.value = true
      requestEndScroll(true)
      return
    }
    if (activeTab.value === PUBLIC_TAB) newPublicMessagesCount.value = 0
    activeTab.value = tab
    const conversation = privateChats.value.find((c) => c.userId === tab)
    if (conversation) conversation.hasUnread = false
    requestEndScroll(true)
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
      if (!canIStartPrivateChat(whoCanDm, accountRank(ownType()))) {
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
    else if (hasPrivateConversation(tab)) privateLines[tab].push(entry)
    else return
    requestEndScroll()
  }

  function findLine(id: string | number): ChatEntry | null {
    for (const list of [publicMessages.value, ...Object.values(privateLines)]) {
      const found = list.find((e) => e.id === id)
      if (found) return found
    }
    return null
  }

  function updateOwnLine(id: string | number, change: Partial<ChatEntry>): void {
    const line = findLine(id)
    if (line) Object.assign(line, change)
  }

  function removeOwnLine(id: string | number): void {
    publicMessages.value = publicMessages.value.filter((e) => e.id !== id)
    for (const key of Object.keys(privateLines)) {
      if (privateLines[key].some((e) => e.id === id)) privateLines[key] = privateLines[key].filter((e) => e.id !== id)
    }
  }

  // --- rendering ------------------------------------------------------------------------------------
  const memberNamed = createKeyedLookup(
    () => store.users,
    (user: RoomUser) => user.username,
  )

  function getSenderAccountType(name: string | undefined): string {
    const member = name ? memberNamed(name) : undefined
    if (member) return typeof member.type === 'string' ? member.type.toLowerCase() : 'guest'
    if (name && name === deps.currentUser().name) return ownType()
    return 'guest'
  }

  const vipOf = (name: string | undefined) => {
    const vip = name ? memberNamed(name)?.vip : null
    return isObject(vip) ? vip : null
  }
  const isUserVipAny = (name: string | undefined) => vipOf(name) !== null
  const isUserVipProfile = (name: string | undefined) => vipOf(name)?.typeWeight === 'bold'
  const isUserVipNormalWeight = (name: string | undefined) => isUserVipAny(name) && !isUserVipProfile(name)
  /** The VIP type's logo as an address, or "". */
  const getVipTypeLogo = (name: string | undefined) => {
    const logo = vipOf(name)?.typeLogo
    return typeof logo === 'string' && logo ? getImageUrl(logo) : ''
  }

  /** The sender's name colour: the message's own colour, else the rank colour. */
  function senderColor(entry: ChatEntry): string {
    return entry.textColor && isCssColour(entry.textColor) ? entry.textColor : getUserColor(getSenderAccountType(entry.sender))
  }

  function messageContentStyle(entry: ChatEntry): Record<string, string> {
    const size = Number(deps.fontSize())
    const base = Number.isFinite(size) && size > 0 ? size : DEFAULT_FONT_SIZE
    const style: Record<string, string> = { fontSize: `${entry.textBold ? base - 1 : base}px` }
    if (entry.textColor && isCssColour(entry.textColor)) style.color = entry.textColor
    if (entry.textBold) style.fontWeight = '600'
    return style
  }

  function renderMessageBody(entry: ChatEntry): RichNode[] {
    return entry.isSystemNotification ? (entry.body ?? [entry.content]) : parseMessageWithEmojis(entry.content)
  }

  const welcomeMessageRendered = computed<RichNode[] | null>(() => {
    const welcome = store.design?.welcome
    if (typeof welcome !== 'string' || welcome === '') return null
    const name = store.you?.username ?? ''
    const out: RichNode[] = []
    welcome.split(/%NAME%/i).forEach((part, i) => {
      if (i > 0 && name) out.push(name)
      out.push(...parseMessageWithEmojis(part, { limit: EMOJI_COUNT, lineBreaks: false }))
    })
    return out
  })

  // --- likes ----------------------------------------------------------------------------------------
  const likeCountFor = (id: string | number) => store.messageLikes.get(String(id))?.count ?? 0
  const hasMyLike = (id: string | number) =>
    !!ownId() && (store.messageLikes.get(String(id))?.likers ?? []).some((l) => l?.clientId === ownId())

  const showMessageLikeMenu = ref(false)
  const messageLikeMenuTarget = ref<MessageTarget | null>(null)
  const messageLikeMenuStyle = ref<Record<string, string>>({})
  const messageLikeMenuUpward = ref(false)

  // The member menu's message mode: which line it was opened from.
  const messageMenuMode = ref(false)
  const selectedMessageId = ref<string | null>(null)
  const selectedMessageIsOwn = ref(false)

  const viewLikedModal = reactive({ show: false, messageId: '', sender: '' })
  const viewLikedList = computed(() => (viewLikedModal.show ? (store.messageLikes.get(viewLikedModal.messageId)?.likers ?? []) : []))

  const closeLikeMenu = () => {
    showMessageLikeMenu.value = false
  }
  const clearMessageMode = () => {
    messageMenuMode.value = false
    selectedMessageId.value = null
    selectedMessageIsOwn.value = false
  }

  /** A click on a sender's name (public lines only). */
  function openMessageLikeMenu(event: MouseEvent, entry: ChatEntry): void {
    if (entry.isSystemNotification || entry._optimistic) return
    const target: MessageTarget = { messageId: String(entry.id), sender: entry.sender ?? '', isOwn: entry.isOwn }
    deps.popups.closeAll()
    const member = memberNamed(target.sender)
    const openMemberMenu = deps.memberMenuForMessage?.() ?? null
    if (member && openMemberMenu?.(event, member.clientId, target)) {
      messageMenuMode.value = true
      selectedMessageId.value = target.messageId
      selectedMessageIsOwn.value = target.isOwn
      return
    }
    const placement = userMenuPlacement(event.clientX, event.clientY, window.innerHeight)
    messageLikeMenuStyle.value = placement.style
    messageLikeMenuUpward.value = placement.opensUpward
    messageLikeMenuTarget.value = target
    showMessageLikeMenu.value = true
  }

  function openViewLiked(messageId: string, sender: string): void {
    viewLikedModal.messageId = messageId
    viewLikedModal.sender = sender
    viewLikedModal.show = true
  }
  const closeViewLikedModal = () => {
    viewLikedModal.show = false
  }

  function toggleMessageLikeFromMenu(): void {
    const target = messageLikeMenuTarget.value
    closeLikeMenu()
    if (target && !target.isOwn) store.toggleMessageLike(target.messageId)
  }
  function openViewLikedFromMenu(): void {
    const target = messageLikeMenuTarget.value
    closeLikeMenu()
    if (target) openViewLiked(target.messageId, target.sender)
  }
  /** The line the member menu was opened from: the menu's own record of it, else the chat's. */
  const modeTarget = (given?: MessageTarget | null): MessageTarget | null =>
    given ?? (selectedMessageId.value ? { messageId: selectedMessageId.value, sender: '', isOwn: selectedMessageIsOwn.value } : null)

  function toggleMessageLikeFromMenuMode(given?: MessageTarget | null): void {
    const target = modeTarget(given)
    deps.popups.closeAll()
    if (target && !target.isOwn) store.toggleMessageLike(target.messageId)
  }
  function openViewLikedFromMenuMode(given?: MessageTarget | null): void {
    const target = modeTarget(given)
    deps.popups.closeAll()
    if (target) openViewLiked(target.messageId, target.sender)
  }

  // --- the message-area menu ------------------------------------------------------------------------
  const showMessageAreaMenu = ref(false)
  const messageAreaMenuStyle = ref<Record<string, string>>({})
  const canClearForEveryone = computed(
    () => !!deps.moderationClear?.() && deps.currentUser().permissions.clearText === true,
  )

  function openMessageAreaMenu(event: MouseEvent): void {
    event.preventDefault()
    deps.popups.closeAll()
    messageAreaMenuStyle.value = userMenuPlacement(event.clientX, event.clientY, window.innerHeight).style
    showMessageAreaMenu.value = true
  }
  const closeMessageAreaMenu = () => {
    showMessageAreaMenu.value = false
  }

  function clearMessagesOnlyMe(): void {
    closeMessageAreaMenu()
    publicMessages.value = []
    pausedEntries.value = []
  }
  function clearMessagesForEveryoneFromMenu(): void {
    closeMessageAreaMenu()
    if (canClearForEveryone.value) deps.moderationClear?.()?.()
  }
  function toggleTextPauseFromMenu(): void {
    closeMessageAreaMenu()
    if (!isTextPaused.value) {
      isTextPaused.value = true
      return
    }
    isTextPaused.value = false
    const held = pausedEntries.value
    pausedEntries.value = []
    appendPublic(...held)
    requestEndScroll()
  }

  // --- pictures and voice notes ---------------------------------------------------------------------
  const showImageModal = ref(false)
  const modalImageUrl = ref('')
  function openImageModal(url: string): void {
    if (!url) return
    modalImageUrl.value = url
    showImageModal.value = true
  }
  const closeImageModal = () => {
    showImageModal.value = false
    modalImageUrl.value = ''
  }

  const playingVoiceMessages = shallowRef<ReadonlyMap<string | number, ChatAudio>>(new Map())
  const isPlaying = (id: string | number) => playingVoiceMessages.value.has(id)

  function stopMedia(): void {
    for (const audio of playingVoiceMessages.value.values()) {
      try {
        audio.pause()
      } catch {
        // Already gone.
      }
    }
    playingVoiceMessages.value = new Map()
  }

  function togglePlayVoiceMessage(entry: ChatEntry): void {
    const wasPlaying = isPlaying(entry.id)
    stopMedia()
    if (wasPlaying || !entry.voiceUrl) return
    const audio = createAudio(entry.voiceUrl)
    audio.addEventListener('ended', () => {
      if (playingVoiceMessages.value.get(entry.id) === audio) playingVoiceMessages.value = new Map()
    })
    playingVoiceMessages.value = new Map([[entry.id, audio]])
    try {
      Promise.resolve(audio.play()).catch(() => {
        if (playingVoiceMessages.value.get(entry.id) === audio) playingVoiceMessages.value = new Map()
      })
    } catch {
      playingVoiceMessages.value = new Map()
    }
  }

  // --- popups of the page ---------------------------------------------------------------------------
  const unregister = [
    deps.popups.register({
      close: closeLikeMenu,
      closesOnClick: (el) =>
        showMessageLikeMenu.value && !isInside(el, `.${CHAT_MENU_CLASS}`) && !isInside(el, `[${SENDER_NAME_ATTRIBUTE}]`),
    }),
    deps.popups.register({
      close: closeMessageAreaMenu,
      closesOnClick: (el) => showMessageAreaMenu.value && !isInside(el, `.${CHAT_MENU_CLASS}`),
    }),
    deps.popups.register({
      close: clearMessageMode,
      closesOnClick: (el) =>
        messageMenuMode.value && !isInside(el, `.${CONTEXT_MENU_CLASS}`) && !isInside(el, `[${SENDER_NAME_ATTRIBUTE}]`),
    }),
  ]

  function dispose(): void {
    for (const stop of unregister) stop()
    stopMedia()
  }

  return {
    t,
    // lists and tabs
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
    rememberedNames,
    // notices
    addSystemNotice,
    // scrolling
    attachScroller,
    onScroll,
    requestEndScroll,
    atEnd,
    newPublicMessagesCount,
    newMessagesBannerText,
    showNewMessagesBanner,
    jumpToLatestPublic,
    resetNewCount,
    // pause and welcome
    isTextPaused,
    welcomeMessageHidden,
    welcomeMessageRendered,
    // rendering
    renderMessageBody,
    messageContentStyle,
    senderColor,
    getSenderAccountType,
    isUserVipAny,
    isUserVipNormalWeight,
    isUserVipProfile,
    getVipTypeLogo,
    profileImage: (name: string | undefined) => deps.profileImage(name ?? ''),
    // likes and menus
    likeCountFor,
    hasMyLike,
    showMessageLikeMenu,
    messageLikeMenuTarget,
    messageLikeMenuStyle,
    messageLikeMenuUpward,
    openMessageLikeMenu,
    toggleMessageLikeFromMenu,
    openViewLikedFromMenu,
    messageMenuMode,
    selectedMessageId,
    selectedMessageIsOwn,
    toggleMessageLikeFromMenuMode,
    openViewLikedFromMenuMode,
    viewLikedModal,
    viewLikedList,
    closeViewLikedModal,
    showMessageAreaMenu,
    messageAreaMenuStyle,
    openMessageAreaMenu,
    canClearForEveryone,
    clearMessagesOnlyMe,
    clearMessagesForEveryoneFromMenu,
    toggleTextPauseFromMenu,
    // pictures and voice notes
    showImageModal,
    modalImageUrl,
    openImageModal,
    closeImageModal,
    togglePlayVoiceMessage,
    isPlaying,
    stopMedia,
    // private dialogs
    dmRejectedModal,
    showPrivateRejected,
    closeDmRejectedModal,
    // own lines (composer)
    appendOwnLine,
    updateOwnLine,
    removeOwnLine,
    newEntryKey: nextEntryKey,
    dispose,
  }
}

export type RoomChat = ReturnType<typeof createRoomChat>
