// The room session store: everything this window knows about the room it is in, fed only by the events of
// the window's one socket, with one action per room request. It also owns the join and rejoin state machine:
// a dropped connection keeps the session for up to RECONNECT_WINDOW_MS while the socket client reconnects by
// itself and each reconnection asks to rejoin. While the user is in a room the machine is kept awake.
//
// The store is a per-window singleton (`useRoomSession`); `createRoomSession` builds one over any connection,
// which is how tests and a second, independent session are made.
import { computed, shallowRef } from 'vue'
import type { JoinUser } from '@/shell/joinPayload'
import { ERROR_CODES, FURTHER_ERROR_CODES, SOCKET_EVENTS as EV } from './events'
import { setKeepAwake } from './keepAwake'
import type {
  Ack,
  ChatAudio,
  ChatImage,
  ChatMessage,
  ChannelMutes,
  MessageLikes,
  OutgoingChatMessage,
  RoomAdvanced,
  RoomDesign,
  RoomJoinedPayload,
  RoomPrivate,
  RoomRecord,
  RoomRejoinedPayload,
  RoomUser,
  RoomVoice,
  RoomWebcam,
  VipDetails,
  VoiceFloor,
} from './model'
import { useSocket, type SocketLike } from './socket'
import { emptyMicFloor, readVoiceFloor, type MicFloor } from './voiceFloor'

export type SessionState = 'idle' | 'joining' | 'in-room' | 'reconnecting' | 'left' | 'kicked'

/** How long the store keeps trying to rejoin after the connection dropped. */
export const RECONNECT_WINDOW_MS = 1_800_000
const RECONNECT_TICK_MS = 1_000

/**
 * The newest lines kept in `messages`. The chat keeps its own lists; this one only has to hold what a view
 * that starts late can show, and must not grow for as long as a window stays in a room.
 */
export const MESSAGE_CAP = 500

/** The longest note a point transfer carries. */
const POINTS_NOTE_MAX = 255

export interface JoinParams {
  roomId: number
  user: JoinUser
}

/** The last join or session failure: the `room:join-failed` payload as it came, or the store's own code. */
export interface SessionError {
  code?: string
  message?: string
  [field: string]: unknown
}

export interface MessageStyle {
  textBold?: unknown
  textColor?: unknown
}

export interface MuteRequest {
  targetClientId: string
  channels: ChannelMutes
  durationSec: number
}

export interface BanRequest {
  targetClientId: string
  banScope: string
  durationSec: number
  reason?: string
  rootTier?: unknown
}

export interface AccountActionNotice {
  username: string
  action: string
  newType?: string
}

export interface PointsTransfer {
  targetClientId: string
  amount: unknown
  note?: unknown
  showInRoom?: unknown
}

/** What the store needs of the window's connection. */
export interface SessionConnection {
  socket: SocketLike
  clientId: string
  connect(): unknown
}

export interface SessionDeps {
  setKeepAwake(enabled: boolean): unknown
}

type AckArg<R extends object> = Ack<R> | null | undefined

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

const nonEmptyString = (value: unknown): value is string => typeof value === 'string' && value !== ''

const toNumber = (value: unknown): number => {
  const n = Number(value)
  return Number.isFinite(n) ? n : 0
}

/** The first `max` UTF-16 units, without leaving half of a surrogate pair at the end. */
function cutText(text: string, max: number): string {
  if (text.length <= max) return text
  const cut = text.slice(0, max)
  const last = cut.charCodeAt(cut.length - 1)
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut
}

const newestMessages = (list: ChatMessage[]): ChatMessage[] =>
  list.length > MESSAGE_CAP ? list.slice(list.length - MESSAGE_CAP) : list

/** The payload of a public or private message, or null when there is nothing to send. */
export function buildOutgoingMessage(
  content: unknown,
  image?: ChatImage | null,
  audio?: ChatAudio | null,
  style?: MessageStyle | null,
): OutgoingChatMessage | null {
  const text = String(content ?? '').trim()
  if (!text && !image && !audio) return null
  const payload: OutgoingChatMessage = {}
  if (text) payload.content = text
  if (image) payload.image = image
  if (audio) payload.audio = audio
  if (typeof style?.textBold === 'boolean') payload.textBold = style.textBold
  if (typeof style?.textColor === 'string') payload.textColor = style.textColor
  return payload
}

export function createRoomSession(connection: SessionConnection, deps: SessionDeps = { setKeepAwake }) {
  const { socket, clientId } = connection

  const state = shallowRef<SessionState>('idle')
  const lastError = shallowRef<SessionError | null>(null)
  const reconnectStartedAt = shallowRef(0)
  const reconnectMsRemaining = shallowRef(0)
  let rememberedJoin: JoinParams | null = null

  const room = shallowRef<RoomRecord | null>(null)
  const you = shallowRef<RoomUser | null>(null)
  const users = shallowRef<RoomUser[]>([])
  const userCount = computed(() => users.value.length)
  const messages = shallowRef<ChatMessage[]>([])
  const design = shallowRef<RoomDesign | null>(null)
  const voice = shallowRef<RoomVoice | null>(null)
  const webcam = shallowRef<RoomWebcam | null>(null)
  const privateMessages = shallowRef<RoomPrivate | null>(null)
  const advanced = shallowRef<RoomAdvanced | null>(null)

  const floor = shallowRef<MicFloor>(emptyMicFloor())

  // Every change replaces the whole set or map, so readers see it.
  const mutedClientIds = shallowRef<ReadonlySet<string>>(new Set())
  const webcamPublishers = shallowRef<ReadonlyMap<string, string | null>>(new Map())
  const typingClientIds = shallowRef<ReadonlySet<string>>(new Set())
  const messageLikes = shallowRef<ReadonlyMap<string, MessageLikes>>(new Map())
  const ignoredClientIds = shallowRef<ReadonlySet<string>>(new Set())

  let reconnectTimeout: ReturnType<typeof setTimeout> | null = null
  let reconnectTicker: ReturnType<typeof setInterval> | null = null
  let listenersInstalled = false

  const keepAwake = (enabled: boolean) => {
    try {
      Promise.resolve(deps.setKeepAwake(enabled)).catch(() => undefined)
    } catch {
      // Keep-awake is a best effort.
    }
  }

  const inRoom = () => state.value === 'in-room'

  function emitWith<R extends object>(event: string, payload: unknown, ack?: AckArg<R>): void {
    if (typeof ack === 'function') socket.emit(event, payload, ack)
    else socket.emit(event, payload)
  }

  const withSet = (set: ReadonlySet<string>, id: string, present: boolean): ReadonlySet<string> => {
    if (set.has(id) === present) return set
    const next = new Set(set)
    if (present) next.add(id)
    else next.delete(id)
    return next
  }

  /** Applies a change to the member in `users` and, when it is the own member, to `you` as well. */
  function patchMember(id: string, change: (user: RoomUser) => RoomUser, alsoYou = true): void {
    const index = users.value.findIndex((u) => u?.clientId === id)
    if (index >= 0) {
      const next = users.value.slice()
      next[index] = change(next[index])
      users.value = next
    }
    if (alsoYou && you.value?.clientId === id) you.value = change(you.value)
  }

  // --- floor, timers and room state ------------------------------------------------------------------

  function applyVoiceFloor(record: VoiceFloor): void {
    floor.value = readVoiceFloor(record)
  }

  /** A floor event's payload; an empty one says nothing and is ignored. */
  function applyFloorPayload(payload: unknown): void {
    if (!isObject(payload) || Object.keys(payload).length === 0) return
    applyVoiceFloor(payload as VoiceFloor)
  }

  function stopReconnectTimers(): void {
    if (reconnectTimeout !== null) clearTimeout(reconnectTimeout)
    if (reconnectTicker !== null) clearInterval(reconnectTicker)
    reconnectTimeout = null
    reconnectTicker = null
    reconnectStartedAt.value = 0
    reconnectMsRemaining.value = 0
  }

  function clearRoomState(): void {
    room.value = null
    you.value = null
    users.value = []
    messages.value = []
    design.value = null
    voice.value = null
    webcam.value = null
    privateMessages.value = null
    advanced.value = null
    // Only these floor fields; the next snapshot replaces the rest.
    floor.value = { ...floor.value, micSpeakerId: null, micQueueIds: [], micGrantedAt: null, micDurationSec: 0, micProducerId: null }
    mutedClientIds.value = new Set()
  }

  function startReconnect(): void {
    if (state.value === 'reconnecting') return
    state.value = 'reconnecting'
    reconnectStartedAt.value = Date.now()
    reconnectMsRemaining.value = RECONNECT_WINDOW_MS
    if (reconnectTimeout !== null) clearTimeout(reconnectTimeout)
    if (reconnectTicker !== null) clearInterval(reconnectTicker)
    const ticker = setInterval(() => {
      if (state.value === 'reconnecting') {
        reconnectMsRemaining.value = Math.max(0, RECONNECT_WINDOW_MS - (Date.now() - reconnectStartedAt.value))
      } else if (reconnectTicker === ticker) {
        // Only startReconnect enters "reconnecting", and it starts a ticker of its own: this one is done.
        clearInterval(ticker)
        reconnectTicker = null
      }
    }, RECONNECT_TICK_MS)
    reconnectTicker = ticker
    reconnectTimeout = setTimeout(() => {
      reconnectTimeout = null
      if (state.value !== 'reconnecting') return
      state.value = 'kicked'
      lastError.value = { code: FURTHER_ERROR_CODES.RECONNECT_TIMEOUT }
      reconnectStartedAt.value = 0
      reconnectMsRemaining.value = 0
      if (reconnectTicker !== null) clearInterval(reconnectTicker)
      reconnectTicker = null
      clearRoomState()
      keepAwake(false)
    }, RECONNECT_WINDOW_MS)
  }

  // --- snapshots -------------------------------------------------------------------------------------

  function applyJoinSnapshot(payload: unknown): void {
    if (!isObject(payload)) return
    const p = payload as Partial<RoomJoinedPayload>
    if (state.value === 'reconnecting') stopReconnectTimers()
    room.value = p.room ?? null
    you.value = p.you ?? null
    const members = Array.isArray(p.users) ? p.users : []
    users.value = members
    messages.value = newestMessages(Array.isArray(p.recentMessages) ? p.recentMessages : [])
    design.value = p.design ?? null
    voice.value = p.voice ?? null
    webcam.value = p.webcam ?? null
    privateMessages.value = p.private ?? null
    advanced.value = p.advanced ?? null
    if (isObject(p.voiceFloor)) applyVoiceFloor(p.voiceFloor)
    else floor.value = emptyMicFloor()
    mutedClientIds.value = new Set(members.filter((u) => u?.muted === true).map((u) => u.clientId))
    const publishers = Array.isArray(p.webcamPublishers) ? p.webcamPublishers : []
    webcamPublishers.value = new Map(
      publishers.filter((e) => isObject(e) && e.clientId).map((e) => [e.clientId, e.producerId ?? null] as const),
    )
    const likes = isObject(p.messageLikes) ? p.messageLikes : {}
    messageLikes.value = new Map(
      Object.entries(likes).map(([id, entry]) => [
        id,
        {
          count: typeof entry?.count === 'number' && Number.isFinite(entry.count) ? entry.count : 0,
          likers: Array.isArray(entry?.likers) ? entry.likers : [],
        },
      ]),
    )
    state.value = 'in-room'
    keepAwake(true)
  }

  function applyRejoinAnswer(payload: unknown): void {
    const p = (isObject(payload) ? payload : {}) as RoomRejoinedPayload
    if (p.you) you.value = p.you
    users.value = Array.isArray(p.users) ? p.users : []
    if (Array.isArray(p.recentMessages)) messages.value = newestMessages(p.recentMessages)
    if (p.design !== undefined) design.value = p.design
    if (p.voice !== undefined) voice.value = p.voice
    if (p.webcam !== undefined) webcam.value = p.webcam
    if (p.private !== undefined) privateMessages.value = p.private
    if (p.advanced !== undefined) advanced.value = p.advanced
    applyFloorPayload(p.voiceFloor)
    if (state.value === 'reconnecting') stopReconnectTimers()
    state.value = 'in-room'
    keepAwake(true)
  }

  // --- listeners -------------------------------------------------------------------------------------

  function on(event: string, handler: (payload: any) => void): void {
    socket.on(event, handler)
  }

  const idOf = (payload: unknown, key: string): string | null =>
    isObject(payload) && nonEmptyString(payload[key]) ? (payload[key] as string) : null

  function installRoomListeners(): void {
    if (listenersInstalled) return
    listenersInstalled = true

    on(EV.ROOM_JOINED, applyJoinSnapshot)

    on(EV.ROOM_JOIN_FAILED, (payload) => {
      lastError.value = isObject(payload) ? payload : {}
      state.value = 'idle'
      keepAwake(false)
    })

    on(EV.ROOM_USER_JOINED, (payload) => {
      const user = isObject(payload) ? payload.user : null
      if (!isObject(user) || !nonEmptyString(user.clientId)) return
      if (users.value.some((u) => u?.clientId === user.clientId)) return
      users.value = [...users.value, user as unknown as RoomUser]
    })

    on(EV.ROOM_USER_LEFT, (payload) => {
      const id = idOf(payload, 'clientId')
      if (!id) return
      users.value = users.value.filter((u) => u?.clientId !== id)
      typingClientIds.value = withSet(typingClientIds.value, id, false)
    })

    on(EV.CHAT_USER_PREFS_UPDATED, (payload) => {
      const id = idOf(payload, 'clientId')
      if (!id) return
      const { rejectPrivate, status } = payload as { rejectPrivate?: unknown; status?: unknown }
      if (typeof rejectPrivate !== 'boolean' && typeof status !== 'string') return
      patchMember(id, (u) => ({
        ...u,
        ...(typeof rejectPrivate === 'boolean' ? { rejectPrivate } : {}),
        ...(typeof status === 'string' ? { status } : {}),
      }))
    })

    on(EV.CHAT_MESSAGE, (payload) => {
      if (!isObject(payload)) return
      const list = messages.value
      const kept = list.length >= MESSAGE_CAP ? list.slice(list.length - MESSAGE_CAP + 1) : list.slice()
      kept.push(payload as unknown as ChatMessage)
      messages.value = kept
    })

    on(EV.CONN_REJOINED, applyRejoinAnswer)

    on(EV.CHAT_USER_MUTES_UPDATED, (payload) => {
      const id = idOf(payload, 'clientId')
      if (!id) return
      const channels = (payload as { channels?: ChannelMutes }).channels
      patchMember(id, (u) => ({ ...u, mutes: channels as ChannelMutes }))
    })

    on(EV.VOICE_MUTE_CHANGED, (payload) => {
      const id = idOf(payload, 'clientId')
      if (!id) return
      const muted = (payload as { muted?: unknown }).muted === true
      patchMember(id, (u) => ({ ...u, muted }), false)
      mutedClientIds.value = withSet(mutedClientIds.value, id, muted)
    })

    on(EV.VOICE_FLOOR_STATE, applyFloorPayload)

    on(EV.CHAT_TYPING_USER, (payload) => {
      const id = idOf(payload, 'clientId')
      if (!id) return
      typingClientIds.value = withSet(typingClientIds.value, id, (payload as { typing?: unknown }).typing === true)
    })

    on(EV.WEBCAM_STARTED, (payload) => {
      const id = idOf(payload, 'publisherClientId')
      if (!id) return
      const producerId = (payload as { producerId?: unknown }).producerId
      const next = new Map(webcamPublishers.value)
      next.set(id, nonEmptyString(producerId) ? producerId : null)
      webcamPublishers.value = next
    })

    on(EV.WEBCAM_STOPPED, (payload) => {
      const id = idOf(payload, 'publisherClientId')
      if (!id || !webcamPublishers.value.has(id)) return
      const next = new Map(webcamPublishers.value)
      next.delete(id)
      webcamPublishers.value = next
    })

    const sectionEvent = <T>(event: string, key: string, target: { value: T | null }) =>
      on(event, (payload) => {
        target.value = isObject(payload) ? ((payload[key] as T | undefined) ?? null) : null
      })
    sectionEvent(EV.ROOM_DESIGN_UPDATED, 'design', design)
    sectionEvent(EV.ROOM_VOICE_UPDATED, 'voice', voice)
    sectionEvent(EV.ROOM_WEBCAM_UPDATED, 'webcam', webcam)
    sectionEvent(EV.ROOM_PRIVATE_UPDATED, 'private', privateMessages)
    sectionEvent(EV.ROOM_ADVANCED_UPDATED, 'advanced', advanced)

    on(EV.CHAT_USER_RANK_UPDATED, (payload) => {
      const id = idOf(payload, 'targetClientId')
      if (!id) return
      const newType = (payload as { newType?: unknown }).newType
      patchMember(id, (u) => ({ ...u, type: newType as string, permissions: null }))
    })

    on(EV.CHAT_USER_AVATAR_UPDATED, (payload) => {
      const id = idOf(payload, 'clientId')
      if (!id) return
      const avatar = (payload as { avatar?: unknown }).avatar
      patchMember(id, (u) => ({ ...u, avatar: avatar as number }))
    })

    on(EV.CHAT_USER_VIP_PROFILE_UPDATED, (payload) => {
      const id = idOf(payload, 'clientId')
      const patch = isObject(payload) ? payload.patch : undefined
      if (!id || !isObject(patch)) return
      patchMember(id, (u) => ({ ...u, vip: { ...(u.vip ?? {}), ...patch } as VipDetails }))
    })

    on(EV.CHAT_MESSAGE_LIKES_UPDATED, (payload) => {
      const id = idOf(payload, 'messageId')
      if (!id) return
      const { count, likers } = payload as { count?: unknown; likers?: unknown }
      const next = new Map(messageLikes.value)
      if (typeof count !== 'number' || !(count > 0)) next.delete(id)
      else next.set(id, { count, likers: Array.isArray(likers) ? likers : [] })
      messageLikes.value = next
    })

    on(EV.CHAT_CLEARED, () => {
      messageLikes.value = new Map()
    })

    on(EV.CHAT_IGNORE_LIST, (payload) => {
      const ignored = isObject(payload) ? payload.ignored : undefined
      ignoredClientIds.value = new Set(Array.isArray(ignored) ? (ignored as string[]) : [])
    })

    on(EV.CONN_REJOIN_FAILED, () => {
      if (!rememberedJoin) {
        state.value = 'kicked'
        lastError.value = { code: ERROR_CODES.REJOIN_EXPIRED }
        clearRoomState()
        keepAwake(false)
        return
      }
      startReconnect()
      socket.emit(EV.ROOM_JOIN, { roomId: rememberedJoin.roomId, clientId, user: rememberedJoin.user })
    })

    on('disconnect', () => {
      if (state.value === 'in-room' && rememberedJoin) startReconnect()
    })

    on('connect', () => {
      // The first connect of a join finds no room yet: only reconnections after a snapshot rejoin.
      if (room.value && state.value !== 'idle' && state.value !== 'kicked') {
        socket.emit(EV.CONN_REJOIN, { clientId })
      }
    })
  }

  // --- session actions -------------------------------------------------------------------------------

  function join<R extends object>(params: JoinParams, ack?: AckArg<R>): void {
    // Listening before the first connect guarantees that the first room:joined is heard.
    installRoomListeners()
    void connection.connect()
    lastError.value = null
    rememberedJoin = { roomId: params.roomId, user: params.user }
    state.value = 'joining'
    emitWith(EV.ROOM_JOIN, { roomId: params.roomId, clientId, user: params.user }, ack)
  }

  function leave(): void {
    if (inRoom()) socket.emit(EV.ROOM_LEAVE)
    rememberedJoin = null
    stopReconnectTimers()
    clearRoomState()
    state.value = 'left'
    keepAwake(false)
  }

  function cancelReconnect(): void {
    rememberedJoin = null
    stopReconnectTimers()
    keepAwake(false)
    clearRoomState()
    state.value = 'left'
  }

  function reset(): void {
    state.value = 'idle'
    lastError.value = null
    clearRoomState()
  }

  /** An action that only acts inside the room. */
  function roomRequest<R extends object>(event: string, payload: unknown, ack?: AckArg<R>): void {
    if (inRoom()) emitWith(event, payload, ack)
  }

  function sendPoints<R extends object>(transfer: PointsTransfer, ack?: AckArg<R>): void {
    if (!inRoom()) {
      if (typeof ack === 'function') {
        ack({ ok: false, error: { code: FURTHER_ERROR_CODES.NOT_IN_ROOM, message: 'You are not in a room.' } })
      }
      return
    }
    const note = transfer?.note
    emitWith(
      EV.CHAT_POINTS_TRANSFER_REQUEST,
      {
        targetClientId: transfer?.targetClientId,
        amount: toNumber(transfer?.amount),
        note: typeof note === 'string' ? cutText(note, POINTS_NOTE_MAX) : '',
        showInRoom: Boolean(transfer?.showInRoom),
      },
      ack,
    )
  }

  return {
    RECONNECT_WINDOW_MS,

    get state() {
      return state.value
    },
    get lastError() {
      return lastError.value
    },
    get reconnectStartedAt() {
      return reconnectStartedAt.value
    },
    get reconnectMsRemaining() {
      return reconnectMsRemaining.value
    },

    get room() {
      return room.value
    },
    get you() {
      return you.value
    },
    get users() {
      return users.value
    },
    get userCount() {
      return userCount.value
    },
    get messages() {
      return messages.value
    },
    get design() {
      return design.value
    },
    get voice() {
      return voice.value
    },
    get webcam() {
      return webcam.value
    },
    get privateMessages() {
      return privateMessages.value
    },
    get advanced() {
      return advanced.value
    },

    get micSpeakerIds() {
      return floor.value.micSpeakerIds
    },
    get micSpeakerId() {
      return floor.value.micSpeakerId
    },
    get micProducerIds() {
      return floor.value.micProducerIds
    },
    get micProducerId() {
      return floor.value.micProducerId
    },
    get micQueueIds() {
      return floor.value.micQueueIds
    },
    get micGrantedAt() {
      return floor.value.micGrantedAt
    },
    get micDurationSec() {
      return floor.value.micDurationSec
    },
    get duplexActive() {
      return floor.value.duplexActive
    },
    get micSpeakerMetaById() {
      return floor.value.micSpeakerMetaById
    },

    get mutedClientIds() {
      return mutedClientIds.value
    },
    get webcamPublishers() {
      return webcamPublishers.value
    },
    get typingClientIds() {
      return typingClientIds.value
    },
    get messageLikes() {
      return messageLikes.value
    },
    get ignoredClientIds() {
      return ignoredClientIds.value
    },

    applyVoiceFloor,
    join,
    leave,
    cancelReconnect,
    reset,

    updateRoomDesign: <R extends object>(design: Partial<RoomDesign>, ack?: AckArg<R>) =>
      roomRequest(EV.ROOM_DESIGN_UPDATE, { design }, ack),
    updateRoomVoice: <R extends object>(voice: Partial<RoomVoice>, ack?: AckArg<R>) =>
      roomRequest(EV.ROOM_VOICE_UPDATE, { voice }, ack),
    updateRoomWebcam: <R extends object>(webcam: Partial<RoomWebcam>, ack?: AckArg<R>) =>
      roomRequest(EV.ROOM_WEBCAM_UPDATE, { webcam }, ack),
    updateRoomPrivate: <R extends object>(section: Partial<RoomPrivate>, ack?: AckArg<R>) =>
      roomRequest(EV.ROOM_PRIVATE_UPDATE, { private: section }, ack),
    updateRoomAdvanced: <R extends object>(advanced: Partial<RoomAdvanced>, ack?: AckArg<R>) =>
      roomRequest(EV.ROOM_ADVANCED_UPDATE, { advanced }, ack),

    // The join gate's decisions come from staff whatever this window's own state.
    approveJoinRequest: <R extends object>(requestId: string, ack?: AckArg<R>) =>
      emitWith(EV.ROOM_JOIN_APPROVE, { requestId }, ack),
    rejectJoinRequest: <R extends object>(requestId: string, ack?: AckArg<R>) =>
      emitWith(EV.ROOM_JOIN_REJECT, { requestId }, ack),

    sendMessage<R extends object>(
      content: unknown,
      image?: ChatImage | null,
      audio?: ChatAudio | null,
      style?: MessageStyle | null,
      ack?: AckArg<R>,
    ): void {
      if (!inRoom()) return
      const payload = buildOutgoingMessage(content, image, audio, style)
      if (payload) emitWith(EV.CHAT_SEND, payload, ack)
    },
    sendDM<R extends object>(
      toClientId: string,
      content: unknown,
      image?: ChatImage | null,
      audio?: ChatAudio | null,
      style?: MessageStyle | null,
      ack?: AckArg<R>,
    ): void {
      if (!inRoom()) return
      const payload = buildOutgoingMessage(content, image, audio, style)
      if (payload) emitWith(EV.CHAT_DM_SEND, { toClientId, ...payload }, ack)
    },

    kick: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
      roomRequest(EV.CHAT_KICK_REQUEST, { targetClientId }, ack),
    clearChat: <R extends object>(ack?: AckArg<R>) => roomRequest(EV.CHAT_CLEAR_REQUEST, {}, ack),
    broadcastMessage: <R extends object>(content: string, ack?: AckArg<R>) =>
      roomRequest(EV.CHAT_BROADCAST_REQUEST, { content }, ack),
    sendWarning: <R extends object>(targetClientId: string, content: string, ack?: AckArg<R>) =>
      roomRequest(EV.CHAT_WARNING_SEND, { targetClientId, content }, ack),
    sendTyping(typing: unknown): void {
      if (inRoom()) socket.emit(EV.CHAT_TYPING, { typing: Boolean(typing) })
    },
    setMyMute: <R extends object>(muted: unknown, ack?: AckArg<R>) =>
      roomRequest(EV.VOICE_MUTE_TOGGLE, { muted: Boolean(muted) }, ack),
    muteUser: <R extends object>(request: MuteRequest, ack?: AckArg<R>) =>
      roomRequest(
        EV.CHAT_MUTE_USER_REQUEST,
        { targetClientId: request?.targetClientId, channels: request?.channels, durationSec: request?.durationSec },
        ack,
      ),
    unmuteUser: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
      roomRequest(EV.CHAT_UNMUTE_USER_REQUEST, { targetClientId }, ack),
    banUser: <R extends object>(request: BanRequest, ack?: AckArg<R>) =>
      roomRequest(
        EV.CHAT_BAN_USER_REQUEST,
        {
          targetClientId: request?.targetClientId,
          banScope: request?.banScope,
          durationSec: request?.durationSec,
          reason: request?.reason,
          rootTier: Boolean(request?.rootTier),
        },
        ack,
      ),
    notifyProfileView(targetClientId: unknown): void {
      if (inRoom() && nonEmptyString(targetClientId)) socket.emit(EV.CHAT_PROFILE_VIEW, { targetClientId })
    },
    notifyProfileLike(targetClientId: unknown): void {
      if (inRoom() && nonEmptyString(targetClientId)) socket.emit(EV.CHAT_PROFILE_LIKE, { targetClientId })
    },
    updateMePrefs(prefs: unknown): void {
      if (inRoom() && isObject(prefs)) socket.emit(EV.CHAT_ME_PREFS_UPDATE, prefs)
    },

    toggleMic: <R extends object>(ack?: AckArg<R>) => roomRequest(EV.VOICE_REQUEST_MIC, {}, ack),
    releaseMic: <R extends object>(ack?: AckArg<R>) => roomRequest(EV.VOICE_RELEASE_MIC, {}, ack),
    lowerHandFor: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
      roomRequest(EV.VOICE_ADMIN_LOWER_HAND, { targetClientId }, ack),
    lowerAllHandsBut: <R extends object>(exceptClientIds: string[], ack?: AckArg<R>) =>
      roomRequest(EV.VOICE_ADMIN_LOWER_ALL_BUT, { exceptClientIds }, ack),
    giveMicTo: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
      roomRequest(EV.VOICE_ADMIN_GIVE_MIC, { targetClientId }, ack),
    mergeSpeaker: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
      roomRequest(EV.VOICE_ADMIN_MERGE_SPEAKER, { targetClientId }, ack),
    takeFloor: <R extends object>(ack?: AckArg<R>) => roomRequest(EV.VOICE_ADMIN_TAKE_FLOOR, {}, ack),
    setSpeakerTime: <R extends object>(value: unknown, ack?: AckArg<R>) =>
      roomRequest(
        EV.VOICE_ADMIN_SET_TIME,
        typeof value === 'object' && value !== null ? value : { durationSec: toNumber(value) },
        ack,
      ),

    broadcastAccountAction: <R extends object>(notice: AccountActionNotice, ack?: AckArg<R>) =>
      roomRequest(
        EV.CHAT_ACCOUNT_ACTION_REQUEST,
        { username: notice?.username, action: notice?.action, newType: notice?.newType },
        ack,
      ),
    updateAvatar: <R extends object>(avatar: number, ack?: AckArg<R>) =>
      roomRequest(EV.CHAT_AVATAR_UPDATE, { avatar }, ack),
    updateMyVipProfile: <R extends object>(patch?: Record<string, unknown> | null, ack?: AckArg<R>) =>
      roomRequest(EV.CHAT_VIP_PROFILE_UPDATE, patch ?? {}, ack),
    sendPoints,
    toggleMessageLike<R extends object>(messageId: unknown, ack?: AckArg<R>): void {
      if (nonEmptyString(messageId)) roomRequest(EV.CHAT_MESSAGE_LIKE_TOGGLE, { messageId }, ack)
    },
    toggleIgnore<R extends object>(targetClientId: unknown, ignored: unknown, ack?: AckArg<R>): void {
      if (nonEmptyString(targetClientId)) {
        roomRequest(EV.CHAT_IGNORE_TOGGLE, { targetClientId, ignored: Boolean(ignored) }, ack)
      }
    },
  }
}

export type RoomSession = ReturnType<typeof createRoomSession>

let windowSession: RoomSession | null = null

/** The window's room session; every call returns the same store. */
export function useRoomSession(): RoomSession {
  if (!windowSession) windowSession = createRoomSession(useSocket())
  return windowSession
}
