// Rooms: the lobby list, room facts, owner login, settings, logs, reports, live users and bans.
import { fail } from '../http.mjs'
import { issueToken, requireOwnerOrRoot, requireRoomPermission, roomRights, RANK, rootRoomName } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { DEFAULT_SETTINGS } from '../state/seed.mjs'
import { findRoom, findRoomByName, isActiveVipRoom, isExpired, nowIso, paged, positiveInt, sameName, text, toInt } from './common.mjs'
import { applySection } from '../realtime/settings.mjs'

const SECTIONS = ['design', 'voice', 'webcam', 'private', 'advanced']
const BAN_SCOPES = ['ip', 'device', 'both']

export function livePresence(ctx, roomId) {
  return ctx.db.presence.filter((p) => p.roomId === roomId)
}

export function lobbyRoom(ctx, room) {
  const live = livePresence(ctx, room.id)
  return {
    id: room.id,
    name: room.name,
    users: live.length,
    country_id: room.country_id,
    vip: room.vip,
    owner: room.owner,
    vipCount: live.filter((p) => p.vipId).length,
    recentGifts: room.recentGifts,
    isHot: room.isHot,
    lastGiftAt: room.lastGiftAt,
    vipExpiryDate: room.vipExpiryDate,
    expiryDate: room.expiryDate,
  }
}

/** A room report entry of an administrative action, named after the token's identity. */
export function report(ctx, room, rights, action, target = '') {
  ctx.db.adminReports.unshift({
    id: nextId(ctx.db.adminReports),
    roomId: room.id,
    admin_username: rights.name,
    admin_type: rights.rank,
    action_type: action,
    target_username: target,
    created_at: nowIso(),
  })
}

/** An entry in the family event log when a root acted. */
export function familyEvent(ctx, root, action, target = '') {
  const familyRootId = root.isParent ? root.id : root.parentId
  ctx.db.eventLogs.unshift({
    id: nextId(ctx.db.eventLogs),
    familyRootId,
    actor_username: root.name,
    action_type: action,
    target_username: target,
    created_at: nowIso(),
  })
}

function actedAsRoot(ctx, rights, action, target) {
  if (rights.rootId) {
    const root = ctx.db.roots.find((r) => r.id === rights.rootId)
    if (root) familyEvent(ctx, root, action, target)
  }
}

function publicBan(ban) {
  const { roomId, kind, ...rest } = ban
  return rest
}

function scopeMatches(ban, scope) {
  if (!scope) return true
  return ban.banScope === scope || ban.banScope === 'both'
}

function durationToExpiry(durationSec) {
  const seconds = toInt(durationSec)
  if (!Number.isSafeInteger(seconds) || seconds < 0) throw fail(400, 'INVALID_DURATION', 'Invalid ban duration.')
  return seconds === 0 ? null : new Date(Date.now() + seconds * 1000).toISOString()
}


export function registerRoomRoutes(router) {
  router.get('/api/rooms', (ctx) => ctx.db.rooms.map((room) => lobbyRoom(ctx, room)))

  router.get('/api/rooms/:roomId', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    return {
      ...lobbyRoom(ctx, room),
      capacity: room.capacity,
      memberCount: room.memberCount,
      adminCount: room.adminCount,
      superAdminCount: room.superAdminCount,
      masterCount: room.masterCount,
    }
  })

  router.get('/api/rooms/byName/:name', (ctx) => {
    const room = findRoomByName(ctx, ctx.params.name)
    const rights = roomRights(ctx, room)
    const family = ctx.db.roots.filter((r) => rootRoomName(ctx.db, r) === room.name)
    return {
      id: room.id,
      name: room.name,
      owner: room.owner,
      // The owner's address is for the room's own administrators only.
      ...(rights && ['owner', 'root'].includes(rights.rank) ? { email: room.email } : {}),
      rootAccounts: family.length,
      onlineUsers: livePresence(ctx, room.id).length,
      capacity: room.capacity,
      roomExpiry: room.expiryDate,
      expiryDate: room.expiryDate,
      rootExpiry: family.find((r) => r.isParent)?.expiryDate ?? null,
      vip: isActiveVipRoom(room),
    }
  })

  router.post('/api/room/authenticate-owner', (ctx) => {
    const { roomName, username, password } = ctx.body
    if (!text(roomName) || !text(username) || !password) throw fail(400, 'MISSING_FIELDS', 'Room name, username and password are required.')
    const room = findRoomByName(ctx, roomName)
    if (!sameName(username, room.owner) || password !== room.ownerPassword) {
      return { success: false, code: 'INVALID_CREDENTIALS', message: 'Wrong username or password.' }
    }
    if (isExpired(room.expiryDate)) throw fail(403, 'ROOM_EXPIRED', 'This room has expired.')
    if (livePresence(ctx, room.id).some((p) => sameName(p.username, username) && p.type !== 'owner')) {
      throw fail(409, 'USERNAME_TAKEN', 'This name is already in use in this room.')
    }
    const roomToken = issueToken(ctx.state, 'room', { roomId: room.id, type: 'owner', username: room.owner })
    return { success: true, room: { id: room.id, name: room.name }, roomToken }
  })

  for (const [list, permission] of [
    ['login-logs', 'logs'],
    ['admin-reports', 'adminReports'],
  ]) {
    const collection = list === 'login-logs' ? 'loginLogs' : 'adminReports'
    router.get(`/api/rooms/:roomId/${list}`, (ctx) => {
      const room = findRoom(ctx, ctx.params.roomId)
      requireRoomPermission(ctx, room, permission)
      const rows = ctx.db[collection].filter((r) => r.roomId === room.id).map(({ roomId, ...row }) => row)
      return paged(rows, ctx.query.page, ctx.query.pageSize)
    })
    router.delete(`/api/rooms/:roomId/${list}`, (ctx) => {
      const room = findRoom(ctx, ctx.params.roomId)
      const rights = requireOwnerOrRoot(ctx, room)
      const before = ctx.db[collection].length
      ctx.db[collection] = ctx.db[collection].filter((r) => r.roomId !== room.id)
      actedAsRoot(ctx, rights, list === 'login-logs' ? 'clear_logs' : 'clear_reports')
      ctx.events.emit('room:history-cleared', { roomId: room.id, list, by: rights.name })
      return { success: true, deleted: before - ctx.db[collection].length }
    })
  }

  for (const section of SECTIONS) {
    router.get(`/api/rooms/:roomId/${section}`, (ctx) => {
      const room = findRoom(ctx, ctx.params.roomId)
      requireRoomPermission(ctx, room, 'roomSettings', 'controlPanel')
      return { success: true, data: room.settings[section] ?? structuredClone(DEFAULT_SETTINGS[section]) }
    })
    router.put(`/api/rooms/:roomId/${section}`, (ctx) => {
      const room = findRoom(ctx, ctx.params.roomId)
      const rights = requireRoomPermission(ctx, room, 'roomSettings')
      const body = ctx.body ?? {}
      const current = room.settings[section]
      if (section === 'advanced' && !['owner', 'root'].includes(rights.rank)) {
        for (const k of ['allowAddingMasters', 'allowChangingRoomSettings']) {
          if (typeof body[k] === 'boolean' && body[k] !== current[k]) {
            throw fail(403, 'SETTINGS_FORBIDDEN', "You don't have permission to change room settings.")
          }
        }
      }
      if (!['owner', 'root'].includes(rights.rank) && room.settings.advanced.allowChangingRoomSettings === false && RANK[rights.rank] >= RANK.master) {
        throw fail(403, 'SETTINGS_FORBIDDEN', "You don't have permission to change room settings.")
      }
      room.settings[section] = applySection(section, current, body)
      report(ctx, room, rights, `room_settings_${section}`)
      actedAsRoot(ctx, rights, 'room_settings', section)
      ctx.events.emit('room:settings-updated', { roomId: room.id, section, data: room.settings[section] })
      return { success: true, data: room.settings[section] }
    })
  }

  router.get('/api/rooms/:roomId/live-users', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room)
    if (RANK[rights.rank] < RANK.admin) throw fail(403, 'FORBIDDEN', 'You do not have permission to do this in this room.')
    const data = livePresence(ctx, room.id).map(({ clientId, username, type, ip, location, joinedAt }) => ({
      clientId,
      username,
      type,
      ip,
      location,
      joinedAt,
    }))
    return { success: true, data }
  })

  const findLive = (ctx, room, clientId) => {
    const target = livePresence(ctx, room.id).find((p) => p.clientId === clientId)
    if (!target) throw fail(404, 'USER_NOT_FOUND', 'User not found in this room.')
    return target
  }
  const outranks = (rights, target) =>
    rights.rank === 'owner' || rights.rank === 'root' || (RANK[rights.rank] ?? 0) > (RANK[target.type] ?? 0)

  router.post('/api/rooms/:roomId/kick', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'kickout')
    const target = findLive(ctx, room, text(ctx.body.targetClientId))
    if (!outranks(rights, target) || target.type === 'owner') throw fail(403, 'FORBIDDEN', 'You cannot kick this user.')
    ctx.db.presence = ctx.db.presence.filter((p) => p !== target)
    report(ctx, room, rights, 'kick', target.username)
    actedAsRoot(ctx, rights, 'kick_user', target.username)
    ctx.events.emit('room:kick', { roomId: room.id, clientId: target.clientId, by: rights.name })
    return { success: true }
  })

  router.post('/api/rooms/:roomId/ban-live-user', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'blockMachine')
    const { targetClientId, banScope, durationSec, creatorRootId } = ctx.body
    if (!BAN_SCOPES.includes(banScope)) throw fail(400, 'INVALID_SCOPE', 'Invalid ban scope.')
    const expiresAt = durationToExpiry(durationSec)
    // A root-tier ban is hidden from the room's own staff, so only the root it names may create it.
    if (creatorRootId !== null && creatorRootId !== undefined && creatorRootId !== rights.rootId) {
      throw fail(403, 'FORBIDDEN', 'Only the signed-in root can create a root-tier ban.')
    }
    const target = findLive(ctx, room, text(targetClientId))
    if (!outranks(rights, target) || target.type === 'owner') throw fail(403, 'FORBIDDEN', 'You cannot ban this user.')
    const ban = {
      id: nextId(ctx.db.bans),
      roomId: room.id,
      kind: 'user',
      targetUsername: target.username,
      targetIp: target.ip,
      targetFingerprint: target.fingerprint ?? null,
      banScope,
      actorUsername: rights.name,
      createdAt: nowIso(),
      expiresAt,
      creatorRootId: creatorRootId ?? null,
    }
    ctx.db.bans.push(ban)
    ctx.db.presence = ctx.db.presence.filter((p) => p !== target)
    if (!ban.creatorRootId) report(ctx, room, rights, 'ban', target.username)
    actedAsRoot(ctx, rights, 'ban_user', target.username)
    ctx.events.emit('room:ban', { roomId: room.id, clientId: target.clientId, ban: publicBan(ban) })
    return { success: true, data: publicBan(ban) }
  })

  router.post('/api/rooms/:roomId/broadcast', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'broadcast')
    const content = text(ctx.body.content)
    if (!content) throw fail(400, 'EMPTY_MESSAGE', 'Message cannot be empty.')
    if (content.length > 500) throw fail(400, 'MESSAGE_TOO_LONG', 'Message must be 500 characters or fewer.')
    ctx.db.broadcasts.push({ roomId: room.id, content, by: rights.name, at: nowIso() })
    ctx.events.emit('room:broadcast', { roomId: room.id, content, by: rights.name })
    return { success: true }
  })

  router.get('/api/rooms/:roomId/root-bans', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room)
    const creator = toInt(ctx.query.creatorRootId)
    if (!rights.rootId || creator !== rights.rootId) throw fail(403, 'FORBIDDEN', 'Only the root that created these bans can list them.')
    const data = ctx.db.bans
      .filter((b) => b.roomId === room.id && b.kind === 'user' && b.creatorRootId === creator && scopeMatches(b, ctx.query.scope))
      .map(publicBan)
    return { success: true, data }
  })

  router.get('/api/rooms/:roomId/bans/user', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'unban', 'blockMachine')
    const data = ctx.db.bans
      .filter((b) => b.roomId === room.id && b.kind === 'user' && scopeMatches(b, ctx.query.scope))
      .filter((b) => !b.creatorRootId || rights.rootId)
      .map(publicBan)
    return { success: true, data }
  })

  router.delete('/api/rooms/:roomId/bans/user/:banId', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'unban')
    const ban = ctx.db.bans.find((b) => b.roomId === room.id && b.kind === 'user' && b.id === positiveInt(ctx.params.banId))
    if (!ban || (ban.creatorRootId && ban.creatorRootId !== rights.rootId)) throw fail(404, 'BAN_NOT_FOUND', 'Ban not found.')
    ctx.db.bans = ctx.db.bans.filter((b) => b !== ban)
    report(ctx, room, rights, 'unban', ban.targetUsername)
    actedAsRoot(ctx, rights, 'unban_user', ban.targetUsername)
    return { success: true }
  })

  router.get('/api/rooms/:roomId/bans/country', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    requireRoomPermission(ctx, room, 'unban', 'blockMachine')
    return { success: true, data: ctx.db.bans.filter((b) => b.roomId === room.id && b.kind === 'country').map(publicBan) }
  })

  router.post('/api/rooms/:roomId/bans/country', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'blockMachine')
    const code = text(ctx.body.countryCode).toUpperCase()
    if (!/^[A-Z]{2}$/.test(code)) throw fail(400, 'INVALID_COUNTRY', 'Please pick a country.')
    if (ctx.db.bans.some((b) => b.roomId === room.id && b.kind === 'country' && b.countryCode === code)) {
      throw fail(409, 'ALREADY_BANNED', 'This country is already banned in this room.')
    }
    const ban = {
      id: nextId(ctx.db.bans),
      roomId: room.id,
      kind: 'country',
      countryCode: code,
      countryName: text(ctx.body.countryName).slice(0, 80) || code,
      actorUsername: rights.name,
      createdAt: nowIso(),
      expiresAt: null,
      creatorRootId: null,
    }
    ctx.db.bans.push(ban)
    report(ctx, room, rights, 'country_ban', ban.countryName)
    return { success: true, data: publicBan(ban) }
  })

  router.post('/api/rooms/:roomId/bans/by-identity', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'blockMachine')
    const { targetUsername, targetIp, targetFingerprint, banScope, durationSec } = ctx.body
    if (!BAN_SCOPES.includes(banScope)) throw fail(400, 'INVALID_SCOPE', 'Invalid ban scope.')
    if (banScope !== 'ip' && !text(targetFingerprint)) throw fail(400, 'FINGERPRINT_REQUIRED', 'This login has no device id to ban.')
    if (banScope !== 'device' && !text(targetIp)) throw fail(400, 'IP_REQUIRED', 'This login has no address to ban.')
    const ban = {
      id: nextId(ctx.db.bans),
      roomId: room.id,
      kind: 'user',
      targetUsername: text(targetUsername),
      targetIp: text(targetIp),
      targetFingerprint: text(targetFingerprint) || null,
      banScope,
      actorUsername: rights.name,
      createdAt: nowIso(),
      expiresAt: durationToExpiry(durationSec),
      creatorRootId: null,
    }
    ctx.db.bans.push(ban)
    report(ctx, room, rights, 'ban', ban.targetUsername)
    return { success: true, data: publicBan(ban) }
  })

  router.delete('/api/rooms/:roomId/bans/country/:country', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const rights = requireRoomPermission(ctx, room, 'unban')
    // The panel removes a country ban by its ban id; a country code names it as well.
    const key = ctx.params.country
    const byId = positiveInt(key)
    const ban = ctx.db.bans.find(
      (b) => b.roomId === room.id && b.kind === 'country' && (b.id === byId || b.countryCode === key.toUpperCase()),
    )
    if (!ban) throw fail(404, 'BAN_NOT_FOUND', 'Ban not found.')
    ctx.db.bans = ctx.db.bans.filter((b) => b !== ban)
    report(ctx, room, rights, 'country_unban', ban.countryName)
    return { success: true }
  })

  router.post('/api/rooms/:roomId/change-owner-password', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const code = text(ctx.body.code)
    const newPassword = typeof ctx.body.newPassword === 'string' ? ctx.body.newPassword : ''
    if (ctx.limit(`owner-code:${room.id}`, 5, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many attempts. Please wait and try again.')
    if (!code || code !== room.code) throw fail(403, 'WRONG_CODE', 'The room code is incorrect.')
    if (newPassword.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
    room.ownerPassword = newPassword
    ctx.resetLimit(`owner-code:${room.id}`)
    return { success: true, message: 'Password updated.' }
  })
}
