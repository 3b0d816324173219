// The rooms as the realtime protocol sees them: who is in which room, the join checks and the join gate, the
// snapshot a joining client gets, rejoining after a dropped connection, the microphone floor, public and
// private messages, typing, likes, settings updates and the lobby's occupancy feed. Staff actions are
// moderation.mjs's; account notices and the login history accounts.mjs's.
//
// Membership is kept in the stand-in's shared `db.presence` list too, so the REST side sees the same people
// (live users, name checks, lobby counts); presence records without a socket (seeded ones) show as members
// that never speak. A client keeps its place for `rejoinGraceMs` after its connection drops, and only the
// same handshake identity (client id, room token, device fingerprint) can take it back.
import { RANK, roomRights } from '../auth.mjs'
import { isExpired, sameName } from '../routes/common.mjs'
import { PERMISSION_KEYS } from '../state/seed.mjs'
import { MicFloor } from './floor.mjs'
import { applySection, SECTIONS, turnSeconds } from './settings.mjs'
import { createVipHandlers } from './vip.mjs'
import { createModeration } from './moderation.mjs'
import { createAccountHandlers } from './accounts.mjs'
import { createVoiceMedia } from '../media/index.mjs'
import { createWebcams } from './webcams.mjs'
import { createCalls } from './calls.mjs'

const NO_MUTES = Object.freeze({ text: false, voice: false, private: false, webcam: false })
const KNOWN_RANKS = Object.keys(RANK)
const MAX_NAME = 40
const MAX_TEXT = 2000

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const failure = (code, message) => ({ ok: false, error: { code, message } })
const answer = (ack, reply) => {
  if (typeof ack === 'function') ack(reply)
}
const isStaffRank = (rank) => (RANK[rank] ?? 0) >= RANK.admin

const NOT_IN_ROOM = failure('NOT_IN_ROOM', 'You are not in a room.')

function mayTalk(whoCanTalk, rank) {
  switch (whoCanTalk) {
    case 'disabled':
      return false
    case 'admins':
      return isStaffRank(rank)
    case 'membersAdmins':
      return rank !== 'guest'
    default:
      return true
  }
}

/** The parts of a message a client may set; null when it carries nothing to show. */
function messageBody(p) {
  const body = {}
  const content = typeof p.content === 'string' ? p.content.trim().slice(0, MAX_TEXT) : ''
  if (content) body.content = content
  if (isObject(p.image) && (typeof p.image.url === 'string' || typeof p.image.dataUrl === 'string')) {
    const { url, dataUrl, name, size } = p.image
    body.image = { url, dataUrl, name, size }
  }
  if (isObject(p.audio) && typeof p.audio.dataUrl === 'string') {
    const { dataUrl, duration, size } = p.audio
    body.audio = { dataUrl, duration, size }
  }
  if (!body.content && !body.image && !body.audio) return null
  if (typeof p.textBold === 'boolean') body.textBold = p.textBold
  if (typeof p.textColor === 'string') body.textColor = p.textColor.slice(0, 32)
  return body
}

export function createHub({ nsp, store, rejoinGraceMs, gateTimeoutMs, recentLimit, callRingMs, now = Date.now }) {
  /** roomId → {id, floor, recent, likes: Map<messageId, Map<clientId, username>>} */
  const rooms = new Map()
  /** clientId → member; a client is in one room at a time. */
  const members = new Map()
  /** requestId → a join waiting at the gate */
  const gate = new Map()
  let messageSeq = 0
  let requestSeq = 0

  const db = () => store.db
  const dbRoom = (id) => (db().rooms ?? []).find((r) => r.id === id) ?? null
  const presence = () => db().presence ?? (db().presence = [])
  const roomKey = (id) => `room:${id}`

  function runtime(roomId) {
    let rt = rooms.get(roomId)
    if (!rt) {
      rt = { id: roomId, recent: [], likes: new Map() }
      rt.floor = new MicFloor(
        {
          maxSpeakers: () => dbRoom(roomId)?.settings?.voice?.maxDuplexSpeakers ?? 1,
          durationFor: (clientId) => turnSeconds(dbRoom(roomId)?.settings?.voice, members.get(clientId)?.rank ?? 'guest'),
        },
        {
          now,
          onExpire: (clientId) => {
            nsp.to(roomKey(roomId)).emit('voice:floor-audit', {
              action: 'mic-expired',
              actorUsername: null,
              targetUsername: members.get(clientId)?.user.username ?? null,
            })
            broadcastFloor(rt)
          },
        },
      )
      rooms.set(roomId, rt)
    }
    return rt
  }

  const broadcastFloor = (rt) => {
    // The forwarding end first closes the producers of members who left the floor.
    media.floorChanged(rt.id)
    nsp.to(roomKey(rt.id)).emit('voice:floor-state', rt.floor.state())
  }
  const media = createVoiceMedia({
    memberOf,
    floorOf: (roomId) => runtime(roomId).floor,
    publishFloor: (roomId) => broadcastFloor(runtime(roomId)),
    emitToRoom: (roomId, event, payload) => nsp.to(roomKey(roomId)).emit(event, payload),
  })
  const vip = createVipHandlers({ nsp, store, members, memberOf, roomKey })
  const webcams = createWebcams({
    db,
    memberOf,
    memberById: (clientId) => members.get(clientId) ?? null,
    emitToRoom: (roomId, event, payload) => nsp.to(roomKey(roomId)).emit(event, payload),
    forwarder: media.forwarder,
    now,
  })
  const calls = createCalls({
    db,
    memberOf,
    memberById: (clientId) => members.get(clientId) ?? null,
    forwarder: media.forwarder,
    ringMs: callRingMs,
  })

  /** The member this socket speaks for, or null. */
  function memberOf(socket) {
    const m = members.get(socket.data.clientId)
    return m && m.socket === socket ? m : null
  }

  function virtualUser(p) {
    return {
      clientId: p.clientId,
      username: p.username,
      type: p.type,
      permissions: null,
      avatar: 1,
      vip: null,
      muted: false,
      mutes: { ...NO_MUTES },
      status: 'available',
      rejectPrivate: false,
      ip: p.ip ?? '',
      location: p.location ?? '',
      joinedAt: p.joinedAt,
    }
  }

  function usersOf(roomId) {
    return presence()
      .filter((p) => p.roomId === roomId)
      .map((p) => {
        const m = members.get(p.clientId)
        return m && m.roomId === roomId ? m.user : virtualUser(p)
      })
  }

  function likesOf(rt) {
    return Object.fromEntries(
      [...rt.likes].map(([id, likers]) => [id, { count: likers.size, likers: [...likers].map(([clientId, username]) => ({ clientId, username })) }]),
    )
  }

  function snapshot(room, member) {
    const rt = runtime(room.id)
    const settings = room.settings ?? {}
    return {
      room: { id: room.id, name: room.name },
      you: { ...member.user, fingerprint: member.fingerprint },
      users: usersOf(room.id),
      recentMessages: [...rt.recent],
      design: settings.design ?? null,
      voice: settings.voice ?? null,
      webcam: settings.webcam ?? null,
      private: settings.private ?? null,
      advanced: settings.advanced ?? null,
      voiceFloor: rt.floor.state(),
      webcamPublishers: webcams.publishersOf(room.id),
      messageLikes: likesOf(rt),
    }
  }

  function occupancy(roomId, delta) {
    const room = dbRoom(roomId)
    const live = presence().filter((p) => p.roomId === roomId)
    nsp.emit('lobby:occupancy', {
      roomId,
      countryId: room?.country_id ?? null,
      userCount: live.length,
      delta,
      recentGifts: room?.recentGifts ?? 0,
      lastGiftAt: room?.lastGiftAt ?? 0,
      vipCount: live.filter((p) => p.vipId).length,
      isHot: !!room?.isHot,
    })
  }

  /** A refused join: through the caller's answer, or as room:join-failed when it asked for none. */
  function refuse(socket, ack, code, message) {
    if (typeof ack === 'function') ack(failure(code, message))
    else socket.emit('room:join-failed', { code, message })
  }

  function activeBan(roomId, socket) {
    const at = now()
    for (const ban of db().bans ?? []) {
      if (ban.roomId !== roomId || ban.kind !== 'user') continue
      if (ban.expiresAt && new Date(ban.expiresAt).getTime() < at) continue
      const device = ban.banScope === 'device' || ban.banScope === 'both'
      const address = ban.banScope === 'ip' || ban.banScope === 'both'
      if (device && ban.targetFingerprint && ban.targetFingerprint === socket.data.fingerprint) {
        return { code: 'ROOM_BAN_DEVICE', message: 'This device is banned from this room.' }
      }
      if (address && ban.targetIp && ban.targetIp === socket.data.ip) {
        return { code: 'ROOM_BAN_IP', message: 'You are banned from this room.' }
      }
    }
    return null
  }

  function vipDetails(vipId) {
    if (!vipId) return null
    const v = (db().vipProfiles ?? []).find((x) => x.id === vipId)
    if (!v) return null
    const t = (db().vipTypes ?? []).find((x) => x.id === v.vip_type_id)
    return {
      id: v.id,
      typeWeight: t?.weight ?? null,
      typeName: t?.name ?? null,
      typeLogo: t?.logo ?? null,
      logo: v.logo ?? null,
      about: v.about ?? null,
      background: v.background ?? null,
    }
  }

  /**
   * Who enters: a guest by the name it chose; anyone else only by the room token of its handshake, whose
   * login decides the rank and the name (the join's own claims grant nothing).
   */
  function entrantFor(socket, room, user) {
    const claimed = typeof user.type === 'string' ? user.type.toLowerCase() : 'guest'
    const avatar = Number.isInteger(user.avatar) && user.avatar >= 1 ? user.avatar : 1
    if (claimed === 'guest' || !KNOWN_RANKS.includes(claimed)) {
      const username = typeof user.username === 'string' ? user.username.trim() : ''
      if (!username || username.length > MAX_NAME) return { error: ['INVALID_PAYLOAD', 'Please choose a name.'] }
      return { rank: 'guest', username, avatar, permissions: null, vipId: null }
    }
    const token = socket.data.roomToken
    const rights = token ? roomRights({ headers: { 'x-room-auth-token': token }, state: store, db: db() }, room) : null
    if (!rights) return { error: ['ROOM_AUTH_REQUIRED', 'Your room login is no longer valid. Please sign in again.'] }
    const permissions = Object.fromEntries(PERMISSION_KEYS.map((k) => [k, !!rights.permissions?.[k]]))
    return { rank: rights.rank, username: rights.name, avatar, permissions, vipId: rights.vipId ?? null }
  }

  /**
   * Presence records that stand for the entrant's own account from an earlier session (same name and rank,
   * no live client behind them): an account login takes their place instead of clashing with its own name.
   */
  const staleRecordsOf = (roomId, clientId, entrant) =>
    entrant.rank === 'guest'
      ? []
      : presence().filter(
          (p) =>
            p.roomId === roomId &&
            p.clientId !== clientId &&
            sameName(p.username, entrant.username) &&
            p.type === entrant.rank &&
            !members.has(p.clientId),
        )

  /** Capacity and name checks, made at the join and again when a gated join is approved. */
  function admissionError(room, clientId, entrant) {
    const stale = staleRecordsOf(room.id, clientId, entrant)
    const others = presence().filter((p) => p.roomId === room.id && p.clientId !== clientId && !stale.includes(p))
    if (Number.isFinite(room.capacity) && others.length >= room.capacity) {
      return ['ROOM_CAPACITY', 'This room is full. Try again later.']
    }
    if (others.some((p) => sameName(p.username, entrant.username))) {
      return ['USERNAME_TAKEN', 'This name is already in use in this room.']
    }
    return null
  }

  function removeMember(member, { announce = true, reason = 'left' } = {}) {
    if (member.graceTimer) clearTimeout(member.graceTimer)
    member.graceTimer = null
    if (members.get(member.clientId) === member) members.delete(member.clientId)
    accounts.left(member)
    db().presence = presence().filter((p) => !(p.roomId === member.roomId && p.clientId === member.clientId))
    const key = roomKey(member.roomId)
    if (member.socket) {
      member.socket.leave(key)
      if (member.socket.data.roomId === member.roomId) member.socket.data.roomId = null
    }
    const rt = rooms.get(member.roomId)
    if (rt?.floor.remove(member.clientId)) broadcastFloor(rt)
    webcams.memberGone(member)
    calls.memberGone(member, reason)
    media.forget(member.clientId)
    if (announce) {
      nsp.to(key).emit('room:user-left', { clientId: member.clientId })
      occupancy(member.roomId, -1)
    }
  }

  function admit(socket, room, entrant, ack) {
    const clientId = socket.data.clientId
    const previous = members.get(clientId)
    // A reload (same client id) takes over its own place silently; a move to another room leaves the old one.
    if (previous) removeMember(previous, { announce: previous.roomId !== room.id })
    const stale = staleRecordsOf(room.id, clientId, entrant)
    for (const record of stale) {
      db().presence = presence().filter((p) => p !== record)
      nsp.to(roomKey(room.id)).emit('room:user-left', { clientId: record.clientId })
    }

    const joinedAt = new Date(now()).toISOString()
    const member = {
      clientId,
      roomId: room.id,
      socket,
      rank: entrant.rank,
      fingerprint: socket.data.fingerprint,
      roomToken: socket.data.roomToken,
      graceTimer: null,
      typing: false,
      user: {
        clientId,
        username: entrant.username,
        type: entrant.rank,
        permissions: entrant.permissions,
        avatar: entrant.avatar,
        vip: vipDetails(entrant.vipId),
        muted: false,
        mutes: moderation.mutesOnEntry(room.id, clientId),
        status: 'available',
        rejectPrivate: false,
        ip: socket.data.ip,
        location: socket.data.location,
        joinedAt,
      },
    }
    members.set(clientId, member)
    accounts.entered(member)
    presence().push({
      roomId: room.id,
      clientId,
      username: entrant.username,
      type: entrant.rank,
      ip: socket.data.ip,
      location: socket.data.location,
      fingerprint: socket.data.fingerprint,
      vipId: entrant.vipId,
      joinedAt,
    })
    socket.join(roomKey(room.id))
    socket.data.roomId = room.id
    socket.emit('room:joined', snapshot(room, member))
    answer(ack, { ok: true })
    socket.to(roomKey(room.id)).emit('room:user-joined', { user: member.user })
    // The count grows by this record less the ones it took the place of: its own from before a reload, and
    // those its account left from an earlier session.
    occupancy(room.id, 1 - stale.length - (previous?.roomId === room.id ? 1 : 0))
  }

  // --- the join gate -------------------------------------------------------------------------------------

  const staffOf = (roomId) => [...members.values()].filter((m) => m.roomId === roomId && m.socket && isStaffRank(m.rank))

  function closeRequest(request) {
    gate.delete(request.requestId)
    clearTimeout(request.timer)
    for (const s of staffOf(request.roomId)) s.socket.emit('room:join-request-cancelled', { requestId: request.requestId })
  }

  function openGate(socket, room, entrant, ack) {
    const staff = staffOf(room.id)
    if (staff.length === 0) return refuse(socket, ack, 'GATE_NO_ADMINS', 'No admin available to approve entry. Try again later.')
    const request = { requestId: `g-${++requestSeq}`, roomId: room.id, socket, entrant, ack, timer: null }
    request.timer = setTimeout(() => {
      if (!gate.has(request.requestId)) return
      closeRequest(request)
      refuse(socket, ack, 'GATE_TIMEOUT', 'Entry request timed out.')
    }, gateTimeoutMs)
    request.timer.unref?.()
    gate.set(request.requestId, request)
    socket.emit('room:join-request-pending', { requestId: request.requestId })
    const shown = { requestId: request.requestId, username: entrant.username, ip: socket.data.ip, location: socket.data.location }
    for (const s of staff) s.socket.emit('room:join-request-new', shown)
  }

  function decide(socket, payload, ack, approve) {
    const request = gate.get(isObject(payload) ? payload.requestId : undefined)
    if (!request) return answer(ack, failure('INVALID_PAYLOAD', 'This request is no longer pending.'))
    const m = memberOf(socket)
    if (!m || m.roomId !== request.roomId || !isStaffRank(m.rank)) {
      return answer(ack, failure('GATE_FORBIDDEN', 'You cannot decide on entry requests.'))
    }
    closeRequest(request)
    answer(ack, { ok: true })
    const room = dbRoom(request.roomId)
    if (!approve || !room) return refuse(request.socket, request.ack, 'GATE_REJECTED', 'An admin rejected your entry request.')
    const error = admissionError(room, request.socket.data.clientId, request.entrant)
    if (error) return refuse(request.socket, request.ack, ...error)
    admit(request.socket, room, request.entrant, request.ack)
  }

  // --- requests ------------------------------------------------------------------------------------------

  function join(socket, payload, ack) {
    const p = isObject(payload) ? payload : {}
    const clientId = socket.data.clientId
    if (p.clientId !== undefined && p.clientId !== clientId) {
      return refuse(socket, ack, 'INVALID_PAYLOAD', 'The client id does not match this connection.')
    }
    const roomId = Number(p.roomId)
    if (!Number.isSafeInteger(roomId) || roomId <= 0 || !isObject(p.user)) {
      return refuse(socket, ack, 'INVALID_PAYLOAD', 'Invalid join request.')
    }
    const room = dbRoom(roomId)
    if (!room) return refuse(socket, ack, 'ROOM_NOT_FOUND', 'Room not found.')
    if (isExpired(room.expiryDate)) return refuse(socket, ack, 'ROOM_EXPIRED', 'This room has expired.')
    const ban = activeBan(roomId, socket)
    if (ban) return refuse(socket, ack, ban.code, ban.message)
    const entrant = entrantFor(socket, room, p.user)
    if (entrant.error) return refuse(socket, ack, ...entrant.error)
    const error = admissionError(room, clientId, entrant)
    if (error) return refuse(socket, ack, ...error)
    const advanced = room.settings?.advanced ?? {}
    if (advanced.roomLock === 'members' && entrant.rank === 'guest') {
      return refuse(socket, ack, 'ROOM_LOCKED', advanced.lockReason || 'This room is locked.')
    }
    if (advanced.roomLock === 'gate' && !isStaffRank(entrant.rank)) return openGate(socket, room, entrant, ack)
    admit(socket, room, entrant, ack)
  }

  function rejoin(socket, payload) {
    const clientId = socket.data.clientId
    const m = members.get(clientId)
    const asked = isObject(payload) ? payload.clientId : undefined
    const room = m ? dbRoom(m.roomId) : null
    const sameIdentity = m && (m.roomToken ?? null) === (socket.data.roomToken ?? null) && (m.fingerprint ?? null) === (socket.data.fingerprint ?? null)
    const heldElsewhere = m?.socket && m.socket !== socket && m.socket.connected
    if (!m || !room || !sameIdentity || heldElsewhere || (asked !== undefined && asked !== clientId)) {
      socket.emit('conn:rejoin-failed', {})
      return
    }
    if (m.graceTimer) clearTimeout(m.graceTimer)
    m.graceTimer = null
    m.socket = socket
    socket.data.roomId = m.roomId
    socket.join(roomKey(m.roomId))
    const snap = snapshot(room, m)
    socket.emit('conn:rejoined', {
      you: snap.you,
      users: snap.users,
      recentMessages: snap.recentMessages,
      design: snap.design,
      voice: snap.voice,
      webcam: snap.webcam,
      private: snap.private,
      advanced: snap.advanced,
      voiceFloor: snap.voiceFloor,
    })
  }

  function dropped(socket) {
    for (const request of [...gate.values()]) if (request.socket === socket) closeRequest(request)
    const m = memberOf(socket)
    if (!m) return
    m.socket = null
    const rt = rooms.get(m.roomId)
    if (rt?.floor.remove(m.clientId)) broadcastFloor(rt)
    if (m.typing) {
      m.typing = false
      nsp.to(roomKey(m.roomId)).emit('chat:typing-user', { clientId: m.clientId, typing: false })
    }
    m.graceTimer = setTimeout(() => {
      if (members.get(m.clientId) === m && !m.socket) removeMember(m, { reason: 'disconnected' })
    }, rejoinGraceMs)
    m.graceTimer.unref?.()
  }

  function requestMic(socket, _p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const rt = runtime(m.roomId)
    if (!rt.floor.holds(m.clientId)) {
      if (m.user.mutes?.voice) return answer(ack, failure('VOICE_MUTED', 'You are muted from voice.'))
      if (!mayTalk(dbRoom(m.roomId)?.settings?.voice?.whoCanTalk, m.rank)) {
        return answer(ack, failure('MIC_FORBIDDEN', 'You are not allowed to talk in this room.'))
      }
    }
    rt.floor.request(m.clientId)
    broadcastFloor(rt)
    answer(ack, { ok: true })
  }

  function releaseMic(socket, _p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const rt = runtime(m.roomId)
    if (rt.floor.remove(m.clientId)) broadcastFloor(rt)
    answer(ack, { ok: true })
  }

  function muteToggle(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const muted = isObject(p) && p.muted === true
    m.user = { ...m.user, muted }
    nsp.to(roomKey(m.roomId)).emit('voice:mute-changed', { clientId: m.clientId, muted })
    answer(ack, { ok: true })
  }

  function send(socket, payload, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    if (m.user.mutes?.text) return answer(ack, failure('TEXT_MUTED', 'You are muted from text.'))
    const body = messageBody(isObject(payload) ? payload : {})
    if (!body) return answer(ack, failure('INVALID_PAYLOAD', 'The message is empty.'))
    const message = { id: `m-${++messageSeq}`, user: { clientId: m.clientId, username: m.user.username }, ...body, timestamp: now() }
    const rt = runtime(m.roomId)
    rt.recent.push(message)
    for (const gone of rt.recent.splice(0, Math.max(0, rt.recent.length - recentLimit))) rt.likes.delete(gone.id)
    nsp.to(roomKey(m.roomId)).emit('chat:message', message)
    answer(ack, { ok: true, data: { id: message.id } })
  }

  function sendDirect(socket, payload, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, failure('DM_NOT_IN_ROOM', 'You are not in a room.'))
    const p = isObject(payload) ? payload : {}
    if (m.user.mutes?.private) return answer(ack, failure('PRIVATE_MUTED', 'You are muted from private messages.'))
    const to = members.get(p.toClientId)
    if (!to || to.roomId !== m.roomId || !to.socket) return answer(ack, failure('DM_RECIPIENT_GONE', 'This user has left the room.'))
    if (to.user.rejectPrivate && to !== m) {
      socket.emit('chat:dm-failed', { code: 'DM_REJECTED_BY_USER', targetUsername: to.user.username })
      return answer(ack, failure('DM_REJECTED_BY_USER', 'This user does not accept private messages.'))
    }
    const body = messageBody(p)
    if (!body) return answer(ack, failure('INVALID_PAYLOAD', 'The message is empty.'))
    const message = {
      id: `m-${++messageSeq}`,
      from: { clientId: m.clientId, username: m.user.username },
      to: to.clientId,
      ...body,
      timestamp: now(),
    }
    socket.emit('chat:dm-message', message)
    if (to.socket !== socket) to.socket.emit('chat:dm-message', message)
    answer(ack, { ok: true, data: { id: message.id } })
  }

  function typing(socket, p) {
    const m = memberOf(socket)
    if (!m) return
    m.typing = isObject(p) && p.typing === true
    socket.to(roomKey(m.roomId)).emit('chat:typing-user', { clientId: m.clientId, typing: m.typing })
  }

  function toggleLike(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const rt = runtime(m.roomId)
    const messageId = isObject(p) ? p.messageId : undefined
    if (!rt.recent.some((msg) => msg.id === messageId)) return answer(ack, failure('INVALID_PAYLOAD', 'Unknown message.'))
    const likers = rt.likes.get(messageId) ?? new Map()
    if (likers.has(m.clientId)) likers.delete(m.clientId)
    else likers.set(m.clientId, m.user.username)
    if (likers.size) rt.likes.set(messageId, likers)
    else rt.likes.delete(messageId)
    nsp.to(roomKey(m.roomId)).emit('chat:message-likes-updated', {
      messageId,
      count: likers.size,
      likers: [...likers].map(([clientId, username]) => ({ clientId, username })),
    })
    answer(ack, { ok: true })
  }

  function mePrefs(socket, p) {
    const m = memberOf(socket)
    if (!m || !isObject(p)) return
    // Refusing calls is the member's own business: kept for call requests, never told to the room.
    if (typeof p.rejectCalls === 'boolean') m.rejectCalls = p.rejectCalls
    const patch = {}
    if (typeof p.rejectPrivate === 'boolean') patch.rejectPrivate = p.rejectPrivate
    if (['available', 'busy', 'away', 'phone', 'eating', 'sleeping'].includes(p.status)) patch.status = p.status
    if (Object.keys(patch).length === 0) return
    m.user = { ...m.user, ...patch }
    nsp.to(roomKey(m.roomId)).emit('chat:user-prefs-updated', { clientId: m.clientId, ...patch })
  }

  function updateSection(section, socket, payload, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const room = dbRoom(m.roomId)
    if (!room) return answer(ack, failure('ROOM_NOT_FOUND', 'Room not found.'))
    const body = isObject(payload) && isObject(payload[section]) ? payload[section] : {}
    room.settings = room.settings ?? {}
    const current = room.settings[section] ?? {}
    const ownerOrRoot = m.rank === 'owner' || m.rank === 'root'
    const forbidden = failure('SETTINGS_FORBIDDEN', "You don't have permission to change room settings.")
    if (!ownerOrRoot) {
      if (!m.user.permissions?.roomSettings) return answer(ack, forbidden)
      if (room.settings.advanced?.allowChangingRoomSettings === false && (RANK[m.rank] ?? 0) >= RANK.master) return answer(ack, forbidden)
      if (section === 'advanced') {
        for (const k of ['allowAddingMasters', 'allowChangingRoomSettings']) {
          if (typeof body[k] === 'boolean' && body[k] !== current[k]) return answer(ack, forbidden)
        }
      }
    }
    room.settings[section] = applySection(section, current, body)
    nsp.to(roomKey(room.id)).emit(`room:${section}-updated`, { [section]: room.settings[section], actorUsername: m.user.username })
    if (section === 'voice') {
      // A higher duplex limit lets waiting members onto the floor at once.
      const rt = runtime(room.id)
      const before = JSON.stringify(rt.floor.state())
      rt.floor.settle()
      if (JSON.stringify(rt.floor.state()) !== before) broadcastFloor(rt)
    }
    answer(ack, { ok: true, data: room.settings[section] })
  }

  function checkBan(socket, p, ack) {
    const ban = activeBan(Number(isObject(p) ? p.roomId : NaN), socket)
    answer(ack, ban ? { banned: true, error: { message: ban.message } } : { banned: false })
  }

  function checkUsername(socket, p, ack) {
    const roomId = Number(isObject(p) ? p.roomId : NaN)
    const name = isObject(p) ? p.username : undefined
    const taken = presence().some((x) => x.roomId === roomId && x.clientId !== socket.data.clientId && sameName(x.username, name))
    answer(ack, { taken })
  }

  /** Requests this hub answers; each takes (socket, payload, ack). */
  const handlers = {
    'room:join': join,
    'room:leave': (socket) => {
      const m = memberOf(socket)
      if (m) removeMember(m)
    },
    'conn:rejoin': rejoin,
    'room:check-ban': checkBan,
    'room:check-username': checkUsername,
    'room:join-approve': (socket, p, ack) => decide(socket, p, ack, true),
    'room:join-reject': (socket, p, ack) => decide(socket, p, ack, false),
    'voice:request-mic': requestMic,
    'voice:release-mic': releaseMic,
    'voice:mute-toggle': muteToggle,
    'chat:send': send,
    'chat:dm-send': sendDirect,
    'chat:typing': typing,
    'chat:message-like-toggle': toggleLike,
    'chat:me-prefs-update': mePrefs,
    ...media.handlers,
    ...vip.handlers,
    ...webcams.handlers,
    ...calls.handlers,
  }
  const moderation = createModeration({ nsp, store, members, memberOf, runtime, broadcastFloor, removedByStaff, roomKey, now })
  Object.assign(handlers, moderation.handlers)
  const accounts = createAccountHandlers({ nsp, store, members, memberOf, roomKey, now })
  Object.assign(handlers, accounts.handlers)
  for (const section of SECTIONS) {
    handlers[`room:${section}-update`] = (socket, p, ack) => updateSection(section, socket, p, ack)
  }

  // --- what the REST side did ------------------------------------------------------------------------------

  /** A member removed by staff over REST: everyone hears who and by whom, then that the member left. */
  function removedByStaff(event, roomId, clientId, actorUsername) {
    const m = members.get(clientId)
    const key = roomKey(roomId)
    nsp.to(key).emit(event, { targetClientId: clientId, targetUsername: m?.user.username ?? '', actorUsername: actorUsername ?? '' })
    if (m && m.roomId === roomId) removeMember(m)
    else {
      nsp.to(key).emit('room:user-left', { clientId })
      occupancy(roomId, -1)
    }
  }

  const relays = {
    'room:kick': ({ roomId, clientId, by }) => removedByStaff('chat:kicked', roomId, clientId, by),
    'room:ban': ({ roomId, clientId, ban }) => removedByStaff('chat:user-banned', roomId, clientId, ban?.actorUsername),
    'room:broadcast': ({ roomId, content, by }) => nsp.to(roomKey(roomId)).emit('chat:broadcast', { actorUsername: by, content }),
    'room:settings-updated': ({ roomId, section, data }) => nsp.to(roomKey(roomId)).emit(`room:${section}-updated`, { [section]: data }),
    'room:history-cleared': ({ roomId, list, by }) =>
      nsp.to(roomKey(roomId)).emit(list === 'login-logs' ? 'room:logs-cleared' : 'room:reports-cleared', { actorUsername: by }),
  }

  function listenTo(events) {
    if (!events) return () => {}
    for (const [name, fn] of Object.entries(relays)) events.on(name, fn)
    return () => {
      for (const [name, fn] of Object.entries(relays)) events.off(name, fn)
    }
  }

  function state() {
    return {
      rooms: [...rooms.values()].map((rt) => ({
        id: rt.id,
        members: [...members.values()]
          .filter((m) => m.roomId === rt.id)
          .map((m) => ({ clientId: m.clientId, username: m.user.username, type: m.rank, connected: !!m.socket })),
        floor: rt.floor.state(),
        recentMessages: rt.recent.length,
      })),
      pendingJoinRequests: [...gate.values()].map((r) => ({ requestId: r.requestId, roomId: r.roomId, username: r.entrant.username })),
      mutes: moderation.state(),
      calls: calls.state(),
    }
  }

  /** Forgets every room, member and pending request (their presence records too). */
  function reset() {
    for (const m of members.values()) if (m.graceTimer) clearTimeout(m.graceTimer)
    for (const r of gate.values()) clearTimeout(r.timer)
    const ids = new Set(members.keys())
    db().presence = presence().filter((p) => !ids.has(p.clientId))
    webcams.reset()
    calls.reset()
    media.reset()
    moderation.reset()
    accounts.reset()
    for (const rt of rooms.values()) rt.floor.clear()
    members.clear()
    rooms.clear()
    gate.clear()
  }

  return { handlers, dropped, listenTo, state, reset, configure: calls.configure }
}
