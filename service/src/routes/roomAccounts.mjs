// Accounts of one room: listing, the account dialog's add, edit and delete, member login and password change.
import { fail } from '../http.mjs'
import { accountPermission, issueToken, RANK, requireRoomPermission, roomRights } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { PERMISSION_KEYS } from '../state/seed.mjs'
import { findRoom, findRoomByName, nowIso, positiveInt, sameName, text } from './common.mjs'
import { livePresence, report } from './rooms.mjs'

const TYPES = ['member', 'admin', 'superadmin', 'master', 'mastergirl']
const MANAGE_KEY = {
  member: 'manageMembers',
  admin: 'manageAdmins',
  superadmin: 'manageSuperAdmins',
  master: 'manageMasters',
  mastergirl: 'manageMasterGirls',
}
const ADMIN_ALLOWED = ['kickout', 'blockMachine', 'muteUsers', 'sortMicList', 'clearText', 'broadcast']
const SUPERADMIN_DENIED = ['adminReports', 'roomSettings', 'manageSuperAdmins', 'manageMasters', 'manageMasterGirls']
const ALL_KEYS = [...PERMISSION_KEYS, 'manageMasterGirls']

function permissionAllowedForType(key, type) {
  if (type === 'member') return false
  if (type === 'admin') return ADMIN_ALLOWED.includes(key)
  if (type === 'superadmin') return !SUPERADMIN_DENIED.includes(key)
  return true
}

export function publicAccount(account) {
  const { password, boundFingerprint, ...rest } = account
  return rest
}

const ANY_MANAGE = ['manageAccounts', 'manageMembers', 'manageAdmins', 'manageSuperAdmins', 'manageMasters', 'manageMasterGirls']

/** The actor may manage accounts of that type: owner and roots always; others by rank and the type's key. */
function requireManage(ctx, room, type) {
  const rights = requireRoomPermission(ctx, room, ...ANY_MANAGE)
  if (rights.rank === 'owner' || rights.rank === 'root') return rights
  const key = MANAGE_KEY[type]
  if (!key || (RANK[rights.rank] ?? 0) < (RANK[type] ?? 99) || !rights.permissions[key]) {
    throw fail(403, 'FORBIDDEN', 'You do not have permission to manage this account type.')
  }
  return rights
}

/** The permissions to store: allowed for the type, and (below master) only those the actor holds. */
function sanitisePermissions(input, type, rights) {
  const source = input && typeof input === 'object' ? input : {}
  const unrestricted = ['owner', 'root', 'master', 'mastergirl'].includes(rights.rank)
  return Object.fromEntries(
    ALL_KEYS.filter((k) => k !== 'manageMasterGirls' || k in source).map((k) => [
      k,
      source[k] === true && permissionAllowedForType(k, type) && (unrestricted || !!rights.permissions[k]),
    ]),
  )
}

function limitOf(room, type) {
  if (type === 'member') return room.memberCount
  if (type === 'admin') return room.adminCount
  if (type === 'superadmin') return room.superAdminCount
  return room.masterCount
}

function countOf(ctx, room, type, except) {
  const group = type === 'master' || type === 'mastergirl' ? ['master', 'mastergirl'] : [type]
  return ctx.db.roomAccounts.filter((a) => a.roomId === room.id && a !== except && group.includes(a.type)).length
}

function assertMastersAllowed(room, rights, type) {
  if (['master', 'mastergirl', 'superadmin'].includes(type) && !['owner', 'root'].includes(rights.rank) && room.settings.advanced.allowAddingMasters === false) {
    throw fail(403, 'MASTER_ADD_FORBIDDEN', 'Only the room owner and Root accounts can add Master / Super Admin accounts in this room.')
  }
}

function revokeAccountTokens(ctx, accountId) {
  for (const record of ctx.state.tokens.values()) {
    if (record.kind === 'room' && record.accountId === accountId) record.revoked = true
  }
}

export function registerRoomAccountRoutes(router) {
  router.get('/api/roomAccounts/:roomId', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    requireRoomPermission(ctx, room, ...ANY_MANAGE)
    return ctx.db.roomAccounts.filter((a) => a.roomId === room.id).map(publicAccount)
  })

  router.get('/api/roomAccounts/account/:accountId', (ctx) => {
    const account = ctx.db.roomAccounts.find((a) => a.id === positiveInt(ctx.params.accountId))
    if (!account) throw fail(404, 'ACCOUNT_NOT_FOUND', 'Account not found.')
    requireRoomPermission(ctx, findRoom(ctx, account.roomId), ...ANY_MANAGE)
    return publicAccount(account)
  })

  router.post('/api/roomAccounts', (ctx) => {
    const body = ctx.body
    const room = findRoom(ctx, body.roomId)
    const type = text(body.type).toLowerCase()
    if (!TYPES.includes(type)) throw fail(400, 'INVALID_TYPE', 'Invalid account type.')
    const rights = requireManage(ctx, room, type)
    assertMastersAllowed(room, rights, type)
    const username = text(body.username)
    const password = typeof body.password === 'string' ? body.password : ''
    if (!username || username.length > 30) throw fail(400, 'MISSING_FIELDS', 'Please enter a username.')
    if (password.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
    if (ctx.db.roomAccounts.some((a) => a.roomId === room.id && sameName(a.username, username))) {
      throw fail(409, 'USERNAME_EXISTS', 'This username already exists in this room.')
    }
    if (countOf(ctx, room, type) >= limitOf(room, type)) {
      throw fail(400, 'LIMIT_REACHED', `This room has reached the maximum limit of ${type} accounts.`)
    }
    const permissions = sanitisePermissions(body.permissions, type, rights)
    const account = {
      id: nextId(ctx.db.roomAccounts),
      roomId: room.id,
      username,
      password,
      type,
      locked: body.locked === true,
      boundFingerprint: null,
      permissions,
      controlPanel: !!(permissions.controlPanel || permissions.roomSettings || permissions.adminReports),
      createdAt: nowIso(),
    }
    ctx.db.roomAccounts.push(account)
    report(ctx, room, rights, 'add_account', username)
    ctx.events.emit('room:account-changed', { roomId: room.id, username, action: 'added', type })
    return { success: true, account: publicAccount(account) }
  })

  router.put('/api/roomAccounts/:accountId', (ctx) => {
    const account = ctx.db.roomAccounts.find((a) => a.id === positiveInt(ctx.params.accountId))
    if (!account) throw fail(404, 'ACCOUNT_NOT_FOUND', 'Account not found.')
    const room = findRoom(ctx, account.roomId)
    const body = ctx.body
    const type = body.type === undefined ? account.type : text(body.type).toLowerCase()
    if (!TYPES.includes(type)) throw fail(400, 'INVALID_TYPE', 'Invalid account type.')
    requireManage(ctx, room, account.type)
    const rights = requireManage(ctx, room, type)
    if (type !== account.type) {
      assertMastersAllowed(room, rights, type)
      if (countOf(ctx, room, type, account) >= limitOf(room, type)) {
        throw fail(400, 'LIMIT_REACHED', `This room has reached the maximum limit of ${type} accounts.`)
      }
    }
    const username = body.username === undefined ? account.username : text(body.username)
    if (!username || username.length > 30) throw fail(400, 'MISSING_FIELDS', 'Please enter a username.')
    if (ctx.db.roomAccounts.some((a) => a !== account && a.roomId === room.id && sameName(a.username, username))) {
      throw fail(409, 'USERNAME_EXISTS', 'This username already exists in this room.')
    }
    if (typeof body.password === 'string' && body.password !== '') {
      if (body.password.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
      account.password = body.password
    }
    account.username = username
    account.type = type
    if (typeof body.locked === 'boolean') {
      if (!body.locked) account.boundFingerprint = null
      account.locked = body.locked
    }
    if (body.permissions !== undefined) {
      account.permissions = sanitisePermissions(body.permissions, type, rights)
      account.controlPanel = !!(account.permissions.controlPanel || account.permissions.roomSettings || account.permissions.adminReports)
    }
    report(ctx, room, rights, 'update_account', username)
    ctx.events.emit('room:account-changed', { roomId: room.id, username, action: 'updated', type })
    return { success: true, account: publicAccount(account) }
  })

  router.delete('/api/roomAccounts/:accountId', (ctx) => {
    const account = ctx.db.roomAccounts.find((a) => a.id === positiveInt(ctx.params.accountId))
    if (!account) throw fail(404, 'ACCOUNT_NOT_FOUND', 'Account not found.')
    const room = findRoom(ctx, account.roomId)
    const rights = requireManage(ctx, room, account.type)
    ctx.db.roomAccounts = ctx.db.roomAccounts.filter((a) => a !== account)
    revokeAccountTokens(ctx, account.id)
    report(ctx, room, rights, 'delete_account', account.username)
    ctx.events.emit('room:account-changed', { roomId: room.id, username: account.username, action: 'deleted' })
    return { success: true }
  })

  router.get('/api/roomAccounts/:roomId/check-username', (ctx) => {
    const room = findRoom(ctx, ctx.params.roomId)
    const username = text(ctx.query.username)
    return { exists: !!username && ctx.db.roomAccounts.some((a) => a.roomId === room.id && sameName(a.username, username)) }
  })

  router.post('/api/roomAccount/authenticate-member', (ctx) => {
    const { roomName, username, password, deviceFingerprint } = ctx.body
    if (!text(roomName) || !text(username) || !password) throw fail(400, 'MISSING_FIELDS', 'Room name, username and password are required.')
    const room = findRoomByName(ctx, roomName)
    const key = `member:${room.id}:${text(username).toLowerCase()}`
    if (ctx.limit(key, 10, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many login attempts. Please wait.')
    const account = ctx.db.roomAccounts.find((a) => a.roomId === room.id && sameName(a.username, username))
    if (!account || account.password !== password) {
      return { success: false, code: 'INVALID_CREDENTIALS', message: 'Wrong username or password.' }
    }
    const fingerprint = text(deviceFingerprint)
    if (fingerprint && ctx.db.bans.some((b) => b.roomId === room.id && b.kind === 'user' && b.banScope !== 'ip' && b.targetFingerprint === fingerprint && !expired(b))) {
      throw fail(403, 'BANNED', 'This device is banned from this room.')
    }
    if (account.locked) {
      if (!fingerprint) throw fail(400, 'FINGERPRINT_REQUIRED', 'Device identification failed. Try again.')
      if (account.boundFingerprint && account.boundFingerprint !== fingerprint) {
        throw fail(403, 'DEVICE_MISMATCH', 'This account is locked to a different device.')
      }
      account.boundFingerprint = fingerprint
    }
    if (livePresence(ctx, room.id).some((p) => sameName(p.username, account.username) && p.type !== account.type)) {
      throw fail(409, 'USERNAME_TAKEN', 'This name is already in use in this room.')
    }
    ctx.resetLimit(key)
    const roomToken = issueToken(ctx.state, 'room', {
      roomId: room.id,
      type: account.type,
      accountId: account.id,
      username: account.username,
    })
    const permissions = Object.fromEntries(PERMISSION_KEYS.map((k) => [k, accountPermission(account, k)]))
    return {
      success: true,
      account: { id: account.id, username: account.username, type: account.type, roomId: room.id, permissions },
      roomToken,
    }
  })

  router.post('/api/roomAccounts/change-password', (ctx) => {
    const { roomId, currentPassword, newPassword } = ctx.body
    const room = findRoom(ctx, roomId)
    const rights = roomRights(ctx, room)
    // Only the account's own room login may change its password; the name in the body decides nothing.
    const account = rights?.accountId ? ctx.db.roomAccounts.find((a) => a.id === rights.accountId) : null
    if (!account) throw fail(403, 'FORBIDDEN', 'Sign in to this room with the account first.')
    if (ctx.limit(`member-password:${account.id}`, 5, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many attempts. Please wait and try again.')
    if (currentPassword !== account.password) throw fail(400, 'WRONG_CURRENT_PASSWORD', 'Current password is incorrect.')
    if (typeof newPassword !== 'string' || newPassword.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
    account.password = newPassword
    ctx.resetLimit(`member-password:${account.id}`)
    return { success: true, message: 'Password updated.' }
  })
}

function expired(ban) {
  return ban.expiresAt !== null && ban.expiresAt !== undefined && new Date(ban.expiresAt).getTime() < Date.now()
}
