// Staff actions over the socket: kick, ban, mute and unmute by channel, warnings, clearing the chat, public
// messages and the floor operations of the mic queue. Every request is gated by the rights of the room token
// the actor's connection presented (read again at each request, so a changed or deleted account applies at
// once) and by rank in the room window's order, where a root outranks the room's owner; the target must rank
// below the actor (an unmute may also lift the mute of an equal). Each action that goes through adds a row to
// the room's admin reports; a root-tier ban stays out of them, as it stays hidden from the room's staff.
import { hasPermission, roomRights } from '../auth.mjs'
import { report } from '../routes/rooms.mjs'
import { nextId } from '../state/store.mjs'
import { turnSeconds } from './settings.mjs'

export const MODERATION_RANK = Object.freeze({
  guest: 0,
  registered: 1,
  member: 1,
  admin: 2,
  superadmin: 3,
  master: 4,
  mastergirl: 4,
  owner: 5,
  root: 6,
})
const rankOf = (type) => MODERATION_RANK[String(type ?? '').toLowerCase()] ?? 0

export const CHANNELS = Object.freeze(['text', 'voice', 'private', 'webcam'])
const BAN_SCOPES = ['ip', 'device', 'both']
const WARNING_MAX = 250
const BROADCAST_MAX = 500

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const failure = (code, message) => ({ ok: false, error: { code, message } })
const OK = Object.freeze({ ok: true })
const answer = (ack, reply) => {
  if (typeof ack === 'function') ack(reply)
}
const seconds = (value) => (typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.trunc(value) : null)

/**
 * `hub`: what the room hub shares with this module: {nsp, store, members, memberOf(socket), runtime(roomId),
 * broadcastFloor(rt), removedByStaff(event, roomId, clientId, actorUsername), roomKey(roomId), now()}.
 */
export function createModeration(hub) {
  const { nsp, store, members, memberOf, runtime, broadcastFloor, removedByStaff, roomKey } = hub
  const now = hub.now ?? Date.now
  const db = () => store.db
  const dbRoom = (id) => (db().rooms ?? []).find((r) => r.id === id) ?? null
  const toRoom = (roomId, event, payload) => nsp.to(roomKey(roomId)).emit(event, payload)

  /** "roomId|clientId" → {roomId, clientId, username, until: {channel: ms (0: no end)}, timer} */
  const mutes = new Map()
  const muteKey = (roomId, clientId) => `${roomId}|${clientId}`

  // --- who acts, on whom ---------------------------------------------------------------------------------

  /** The acting member with the rights of its room token, or a refusal. */
  function actorOf(socket) {
    const m = memberOf(socket)
    const room = m ? dbRoom(m.roomId) : null
    if (!m || !room) return { refusal: failure('NOT_IN_ROOM', 'You are not in a room.') }
    const token = m.roomToken ?? socket.data?.roomToken ?? null
    const rights = token ? roomRights({ headers: { 'x-room-auth-token': token }, state: store, db: db() }, room) : null
    const granted = rights ?? { rank: 'guest', permissions: {} }
    return { m, room, rights: granted, rank: rankOf(granted.rank), name: m.user.username }
  }

  /** A member of the room by client id: a connected member, or a presence record without a client. */
  function targetOf(roomId, clientId) {
    if (typeof clientId !== 'string' || !clientId) return null
    const m = members.get(clientId)
    if (m && m.roomId === roomId) {
      return { clientId, username: m.user.username, rank: rankOf(m.rank), ip: m.user.ip || null, fingerprint: m.fingerprint ?? null, member: m }
    }
    const p = (db().presence ?? []).find((x) => x.roomId === roomId && x.clientId === clientId)
    if (!p) return null
    return { clientId, username: p.username, rank: rankOf(p.type), ip: p.ip || null, fingerprint: p.fingerprint ?? null, member: null, record: p }
  }

  function logged(a, action, target = '') {
    db().adminReports ??= []
    report({ db: db() }, a.room, { name: a.name, rank: a.rights.rank }, action, target)
  }

  /**
   * Runs `act(actor, payload)` when the actor holds `permission` (any staff member when null), answering its
   * refusal or success. `act` returns a failure, or nothing for success.
   */
  const staffRequest = (permission, forbidden, act) => (socket, payload, ack) => {
    const a = actorOf(socket)
    if (a.refusal) return answer(ack, a.refusal)
    const allowed = permission ? hasPermission(a.rights, permission) : a.rank >= MODERATION_RANK.admin
    if (!allowed) return answer(ack, failure(...forbidden))
    const refusal = act(a, isObject(payload) ? payload : {})
    answer(ack, refusal ?? OK)
  }

  /** The target of a request on one member, when it ranks below the actor (`orEqual`: or equal). */
  function rankedTarget(a, clientId, forbidden, { orEqual = false, live = false, goneCode = 'TARGET_GONE' } = {}) {
    const t = targetOf(a.m.roomId, clientId)
    if (!t || (live && !t.member)) return { refusal: failure(goneCode, 'This user has left the room.') }
    if (orEqual ? t.rank > a.rank : t.rank >= a.rank) return { refusal: failure(...forbidden) }
    return { t }
  }

  // --- removal ------------------------------------------------------------------------------------------------

  function removeTarget(a, t, event) {
    if (!t.member && t.record) db().presence = (db().presence ?? []).filter((p) => p !== t.record)
    removedByStaff(event, a.m.roomId, t.clientId, a.name)
  }

  const kick = staffRequest('kickout', ['KICK_FORBIDDEN', 'You do not have permission to kick users.'], (a, p) => {
    const { t, refusal } = rankedTarget(a, p.targetClientId, ['KICK_FORBIDDEN', 'You cannot kick this user.'], { goneCode: 'KICK_TARGET_GONE' })
    if (refusal) return refusal
    logged(a, 'kick', t.username)
    removeTarget(a, t, 'chat:kicked')
    return null
  })

  const ban = staffRequest('blockMachine', ['FORBIDDEN', 'You do not have permission to ban users.'], (a, p) => {
    const { t, refusal } = rankedTarget(a, p.targetClientId, ['FORBIDDEN', 'You cannot ban this user.'])
    if (refusal) return refusal
    const duration = seconds(p.durationSec)
    if (!BAN_SCOPES.includes(p.banScope) || duration === null) return failure('INVALID_PAYLOAD', 'Invalid ban request.')
    // A root-tier ban is hidden from the room's staff: only a root may make one, and it carries that root.
    const rootTier = p.rootTier === true
    if (rootTier && !(a.rights.rank === 'root' && a.rights.rootId)) return failure('FORBIDDEN', 'Only a root account can create a root-tier ban.')
    if (p.banScope === 'device' && !t.fingerprint) return failure('INVALID_PAYLOAD', "This user's device is unknown; ban the address instead.")
    if (p.banScope === 'ip' && !t.ip) return failure('INVALID_PAYLOAD', "This user's address is unknown; ban the device instead.")
    db().bans ??= []
    const ban = {
      id: nextId(db().bans),
      roomId: a.m.roomId,
      kind: 'user',
      targetUsername: t.username,
      targetIp: t.ip,
      targetFingerprint: t.fingerprint,
      banScope: p.banScope,
      actorUsername: a.name,
      createdAt: new Date(now()).toISOString(),
      expiresAt: duration === 0 ? null : new Date(now() + duration * 1000).toISOString(),
      creatorRootId: rootTier ? a.rights.rootId : null,
      ...(typeof p.reason === 'string' && p.reason.trim() ? { reason: p.reason.trim().slice(0, 255) } : {}),
    }
    db().bans.push(ban)
    if (!rootTier) logged(a, 'ban', t.username)
    removeTarget(a, t, 'chat:user-banned')
    return null
  })

  // --- mutes ---------------------------------------------------------------------------------------------------

  /** The channels muted now from a record's end times. */
  const mutedNow = (record) =>
    Object.fromEntries(CHANNELS.map((c) => [c, record ? c in record.until && (record.until[c] === 0 || record.until[c] > now()) : false]))

  function publishMutes(roomId, clientId, username, extra) {
    const record = mutes.get(muteKey(roomId, clientId))
    const channels = mutedNow(record)
    const m = members.get(clientId)
    if (m && m.roomId === roomId) m.user = { ...m.user, mutes: channels }
    toRoom(roomId, 'chat:user-mutes-updated', { clientId, targetUsername: username, channels, ...extra })
  }

  /** Drops ended channels; schedules the next end. */
  function settleMute(key) {
    const record = mutes.get(key)
    if (!record) return
    if (record.timer) clearTimeout(record.timer)
    record.timer = null
    for (const c of Object.keys(record.until)) if (record.until[c] !== 0 && record.until[c] <= now()) delete record.until[c]
    if (Object.keys(record.until).length === 0) {
      mutes.delete(key)
      return
    }
    const next = Math.min(...Object.values(record.until).filter((at) => at > 0))
    if (!Number.isFinite(next)) return
    record.timer = setTimeout(() => {
      record.timer = null
      settleMute(key)
      // The service lifts it: no actor, so no notice in the room.
      publishMutes(record.roomId, record.clientId, record.username, { action: 'expired', actorUsername: null, durationSec: 0 })
    }, Math.max(0, next - now()))
    record.timer.unref?.()
  }

  const mute = staffRequest('muteUsers', ['FORBIDDEN', 'You do not have permission to mute users.'], (a, p) => {
    const { t, refusal } = rankedTarget(a, p.targetClientId, ['FORBIDDEN', 'You cannot mute this user.'], { live: true })
    if (refusal) return refusal
    const duration = seconds(p.durationSec)
    const chosen = isObject(p.channels) ? CHANNELS.filter((c) => p.channels[c] === true) : []
    if (chosen.length === 0 || duration === null) return failure('INVALID_PAYLOAD', 'Pick at least one channel and a duration.')
    const key = muteKey(a.m.roomId, t.clientId)
    const record = mutes.get(key) ?? { roomId: a.m.roomId, clientId: t.clientId, username: t.username, until: {}, timer: null }
    // One end for every channel of the request: read the clock once, or they could end a moment apart.
    const endsAt = duration === 0 ? 0 : now() + duration * 1000
    for (const c of chosen) record.until[c] = endsAt
    mutes.set(key, record)
    settleMute(key)
    publishMutes(a.m.roomId, t.clientId, t.username, { action: 'mute', actorUsername: a.name, durationSec: duration })
    logged(a, 'mute', t.username)
    return null
  })

  const unmute = staffRequest('muteUsers', ['FORBIDDEN', 'You do not have permission to unmute users.'], (a, p) => {
    const { t, refusal } = rankedTarget(a, p.targetClientId, ['FORBIDDEN', 'You cannot unmute this user.'], { orEqual: true, live: true })
    if (refusal) return refusal
    const key = muteKey(a.m.roomId, t.clientId)
    const record = mutes.get(key)
    if (record?.timer) clearTimeout(record.timer)
    mutes.delete(key)
    publishMutes(a.m.roomId, t.clientId, t.username, { action: 'unmute', actorUsername: a.name, durationSec: 0 })
    logged(a, 'unmute', t.username)
    return null
  })

  /** The mutes a client enters with: those still running from its earlier stay (a reload keeps them). */
  function mutesOnEntry(roomId, clientId) {
    settleMute(muteKey(roomId, clientId))
    return mutedNow(mutes.get(muteKey(roomId, clientId)))
  }

  // --- words to the room or to one member ------------------------------------------------------------------

  const warning = staffRequest(null, ['FORBIDDEN', 'You cannot send warnings.'], (a, p) => {
    const { t, refusal } = rankedTarget(a, p.targetClientId, ['FORBIDDEN', 'You cannot warn this user.'], { live: true })
    if (refusal) return refusal
    const content = typeof p.content === 'string' ? p.content.trim() : ''
    if (!content || content.length > WARNING_MAX) return failure('INVALID_PAYLOAD', 'A warning holds 1 to 250 characters.')
    if (!t.member.socket) return failure('TARGET_GONE', 'This user has left the room.')
    t.member.socket.emit('chat:warning', { content, actorUsername: a.name })
    logged(a, 'warning', t.username)
    return null
  })

  const clear = staffRequest('clearText', ['CLEAR_FORBIDDEN', 'You do not have permission to clear the chat.'], (a) => {
    const rt = runtime(a.m.roomId)
    rt.recent.length = 0
    rt.likes.clear()
    toRoom(a.m.roomId, 'chat:cleared', { actorUsername: a.name })
    logged(a, 'clear_text')
    return null
  })

  const broadcast = staffRequest('broadcast', ['BROADCAST_FORBIDDEN', 'You do not have permission to send public messages.'], (a, p) => {
    const content = typeof p.content === 'string' ? p.content.trim() : ''
    if (!content) return failure('EMPTY_MESSAGE', 'Message cannot be empty.')
    if (content.length > BROADCAST_MAX) return failure('MESSAGE_TOO_LONG', 'Message must be 500 characters or fewer.')
    db().broadcasts?.push({ roomId: a.m.roomId, content, by: a.name, at: new Date(now()).toISOString() })
    toRoom(a.m.roomId, 'chat:broadcast', { actorUsername: a.name, content })
    logged(a, 'broadcast')
    return null
  })

  // --- the mic floor ---------------------------------------------------------------------------------------------

  /** A floor operation: `change` returns a refusal, or the audit's fields once the floor has changed. */
  const floorRequest = (action, reportAs, change) =>
    staffRequest('sortMicList', ['FORBIDDEN', 'You cannot arrange the mic queue.'], (a, p) => {
      const rt = runtime(a.m.roomId)
      const done = change(a, p, rt.floor)
      if (done?.ok === false) return done
      broadcastFloor(rt)
      const audit = { action: done?.action ?? action, actorUsername: a.name, targetUsername: done?.targetUsername ?? null, ...done?.extra }
      toRoom(a.m.roomId, 'voice:floor-audit', audit)
      logged(a, done?.reportAs ?? reportAs, audit.targetUsername ?? '')
      return null
    })

  /** A connected member of the actor's room, or a refusal. */
  function liveTarget(a, clientId) {
    const t = targetOf(a.m.roomId, clientId)
    return t?.member ? { t } : { refusal: failure('TARGET_GONE', 'This user has left the room.') }
  }

  const lowerHand = floorRequest('lower-hand', 'lower_hand', (a, p, floor) => {
    const { t, refusal } = liveTarget(a, p.targetClientId)
    if (refusal) return refusal
    if (!floor.remove(t.clientId)) return failure('NOT_ON_FLOOR', 'This user is not on the mic or in its queue.')
    return { targetUsername: t.username }
  })

  const lowerAllBut = floorRequest('lower-all-but', 'lower_all_hands', (a, p, floor) => {
    const keep = Array.isArray(p.exceptClientIds) ? p.exceptClientIds.filter((id) => typeof id === 'string') : []
    floor.lowerAllBut(keep)
    const named = keep.length === 1 ? targetOf(a.m.roomId, keep[0]) : null
    return { targetUsername: named?.username ?? null }
  })

  const takeFloor = floorRequest('take-floor', 'take_floor', (a, _p, floor) => {
    if (a.m.user.mutes?.voice) return failure('VOICE_MUTED', 'You are muted from voice.')
    floor.lowerAllBut([])
    floor.giveTo(a.m.clientId)
    return {}
  })

  const voiceMuted = (t) => (t.member.user.mutes?.voice ? failure('VOICE_MUTED', 'This user is muted from voice.') : null)

  const giveMic = floorRequest('give-mic', 'give_mic', (a, p, floor) => {
    const { t, refusal } = liveTarget(a, p.targetClientId)
    if (refusal) return refusal
    const muted = voiceMuted(t)
    if (muted) return muted
    floor.giveTo(t.clientId)
    return { targetUsername: t.username }
  })

  const merge = floorRequest('merge-speaker', 'merge_speaker', (a, p, floor) => {
    const { t, refusal } = liveTarget(a, p.targetClientId)
    if (refusal) return refusal
    const muted = voiceMuted(t)
    if (muted) return muted
    if (!floor.merge(t.clientId)) return failure('MERGE_DECLINED', 'The speakers are full, or this user is not waiting for the mic.')
    return { targetUsername: t.username }
  })

  const setTime = floorRequest('update-time', 'update_mic_time', (a, p, floor) => {
    const { t, refusal } = rankedTarget(a, p.targetClientId, ['FORBIDDEN', "You cannot change this user's mic time."], { live: true })
    if (refusal) return refusal
    const fromSettings = p.fromSettings === true
    const turn = fromSettings ? turnSeconds(dbRoom(a.m.roomId)?.settings?.voice, t.member.rank) : seconds(p.durationSec)
    if (turn === null) return failure('INVALID_PAYLOAD', 'Invalid mic time.')
    if (!floor.setTurn(t.clientId, turn)) return failure('NOT_SPEAKING', 'This user is not on the mic.')
    const unlimited = !fromSettings && turn === 0
    return {
      targetUsername: t.username,
      action: unlimited ? 'unlimited-time' : 'update-time',
      reportAs: unlimited ? 'unlimited_mic_time' : 'update_mic_time',
      extra: { seconds: turn },
    }
  })

  const handlers = {
    'chat:kick-request': kick,
    'chat:ban-user-request': ban,
    'chat:mute-user-request': mute,
    'chat:unmute-user-request': unmute,
    'chat:warning-send': warning,
    'chat:clear-request': clear,
    'chat:broadcast-request': broadcast,
    'voice:admin-lower-hand': lowerHand,
    'voice:admin-lower-all-but': lowerAllBut,
    'voice:admin-take-floor': takeFloor,
    'voice:admin-give-mic': giveMic,
    'voice:admin-merge-speaker': merge,
    'voice:admin-set-time': setTime,
  }

  /** The running mutes, for the control interface. */
  function state() {
    return [...mutes.values()].map((r) => ({
      roomId: r.roomId,
      clientId: r.clientId,
      username: r.username,
      channels: mutedNow(r),
      until: Object.fromEntries(Object.entries(r.until).map(([c, at]) => [c, at === 0 ? null : new Date(at).toISOString()])),
    }))
  }

  function reset() {
    for (const r of mutes.values()) if (r.timer) clearTimeout(r.timer)
    mutes.clear()
  }

  return { handlers, mutesOnEntry, state, reset }
}
