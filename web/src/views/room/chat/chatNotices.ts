// The notices the room writes into the chat: joins and departures (with their sounds), kicks and bans of
// others, public messages of staff, clearing, points transfers, account and settings changes. Other room
// features add theirs through `addSystemNotice`.
import {
  SOCKET_EVENTS as EV,
  formatAccountType,
  useSocketEvent,
  type RoomSession,
  type RoomUser,
  type SocketLike,
} from '@/realtime'
import { isolate } from '@/shell/bidi'
import { noticeEntry } from './chatEntries'
import { isObject, orDefault, text, type ChatNotifier, type ChatSounds } from './chatTypes'
import type { Conversations } from './conversations'
import { buildNotice, type NoticeValues } from './notices'
import { sentencesOnce, type Translate } from './richText'

const DEFAULT_ACTOR = 'an admin'
const SOMEONE = 'Someone'

/** Own account types that see the room-settings and cleared-history notices. */
const SETTINGS_NOTICE_TYPES = ['admin', 'superadmin', 'master', 'mastergirl', 'owner', 'root']
/** Own account types that see every account notice (not only their own actions). */
const ACCOUNT_NOTICE_TYPES = ['superadmin', 'master', 'mastergirl', 'owner', 'root']

export interface ChatNoticesDeps {
  store: Pick<RoomSession, 'you' | 'users'>
  socket: SocketLike
  conversations: Pick<
    Conversations,
    'addPublicLine' | 'appendPrivateLine' | 'clearForEveryone' | 'hasPrivateConversation' | 'isTextPaused' | 'rememberedName' | 'scroll'
  >
  /** The user's own account type. */
  accountType(): string
  sounds: Pick<ChatSounds, 'playRoomJoin' | 'playRoomLeave'>
  notify: Pick<ChatNotifier, 'warning' | 'info'>
  t: Translate
  /** The language `t` writes in, read live. */
  language(): string
  now(): number
}

export function createChatNotices(deps: ChatNoticesDeps) {
  const { conversations } = deps
  const t = sentencesOnce(deps.t, deps.language)
  const ownId = () => deps.store.you?.clientId ?? null

  /** Adds a notice of `type` to the public list (held while the text is paused; kicks and bans are lost). */
  function addSystemNotice(type: string, values: NoticeValues = {}): void {
    const notice = buildNotice(type, values, t)
    const entry = noticeEntry(type, notice.body, notice.textColor, deps.now(), {
      dir: notice.dir,
      ...(notice.pointsTier ? { pointsTier: notice.pointsTier } : {}),
    })
    conversations.addPublicLine(entry, type === 'kick' || type === 'ban' ? 'drop' : 'hold')
  }

  function memberJoined(payload: unknown): void {
    const user = isObject(payload) && isObject(payload.user) ? (payload.user as Partial<RoomUser>) : null
    if (!user || typeof user.clientId !== 'string') return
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
    const name = conversations.rememberedName(id) ?? deps.store.users.find((u) => u?.clientId === id)?.username ?? SOMEONE
    addSystemNotice('exit', { user: name })
    deps.sounds.playRoomLeave()
    if (!conversations.hasPrivateConversation(id)) return
    const at = deps.now()
    const { body, textColor, dir } = buildNotice('exit', { user: name }, t)
    conversations.appendPrivateLine(id, noticeEntry('exit', body, textColor, at, { id: `sys-exit-${at}`, dir }))
  }

  function removedByStaff(type: 'kick' | 'ban', payload: unknown): void {
    if (!isObject(payload)) return
    const target = text(payload.targetClientId)
    if (target && target === ownId()) return
    addSystemNotice(type, {
      user: orDefault(payload.targetUsername, conversations.rememberedName(target) ?? SOMEONE),
      admin: orDefault(payload.actorUsername, DEFAULT_ACTOR),
    })
  }

  function chatCleared(payload: unknown): void {
    const admin = orDefault(isObject(payload) ? payload.actorUsername : '', DEFAULT_ACTOR)
    if (conversations.isTextPaused.value) {
      addSystemNotice('clear', { admin })
      return
    }
    conversations.clearForEveryone()
    addSystemNotice('clear', { admin })
    conversations.scroll.requestEndScroll(true)
  }

  function accountAction(payload: unknown): void {
    if (!isObject(payload)) return
    const mine = !!ownId() && payload.actorClientId === ownId()
    if (!mine && !ACCOUNT_NOTICE_TYPES.includes(deps.accountType())) return
    addSystemNotice('account', {
      action: text(payload.action),
      user: text(payload.username),
      admin: orDefault(payload.actorUsername, DEFAULT_ACTOR),
    })
  }

  function rankUpdated(payload: unknown): void {
    if (!isObject(payload) || !ownId() || payload.targetClientId !== ownId()) return
    const named = orDefault(payload.actorUsername, '')
    const actor = named ? isolate(named) : DEFAULT_ACTOR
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
    if (actor && SETTINGS_NOTICE_TYPES.includes(deps.accountType())) addSystemNotice(type, { admin: actor })
  }

  const on = <P>(event: Parameters<typeof useSocketEvent>[0], handler: (payload: P) => void) =>
    useSocketEvent<P>(event, handler, deps.socket)

  on(EV.ROOM_USER_JOINED, memberJoined)
  on(EV.ROOM_USER_LEFT, memberLeft)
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

  return { addSystemNotice }
}

export type ChatNotices = ReturnType<typeof createChatNotices>
