// Room control-panel accounts (roots): panel sign-in with a heartbeat-kept session, room login, the family of
// parent and child roots, and the family's event log.
import { fail } from '../http.mjs'
import { issueToken, isRootBlocked, rootRoomName, rootSessionFrom } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { findRoomByName, isExpired, nowIso, paged, positiveInt, sameName, text } from './common.mjs'
import { familyEvent, livePresence } from './rooms.mjs'

/** A session counts as active while its heartbeat is younger than this. */
const SESSION_ACTIVE_MS = 60_000

export function publicRoot(root) {
  const { password, boundFingerprint, panelAccess, ...rest } = root
  return { ...rest, block_login: root.blockLogin ? 1 : 0 }
}

function familyParentId(root) {
  return root.isParent ? root.id : root.parentId
}

function familyOf(db, root) {
  const parentId = familyParentId(root)
  return db.roots.filter((r) => r.id === parentId || r.parentId === parentId)
}

/** The signed-in root of X-Root-Session-Token, else 403. */
function requireSession(ctx, options) {
  const root = rootSessionFrom(ctx, options)
  if (!root) throw fail(403, 'ROOT_SESSION_REQUIRED', 'Your root session has ended. Please sign in again.')
  return root
}

/** A root of the signed-in root's own family, else 403 (other families are not visible). */
function familyMember(ctx, session, rootId) {
  const target = ctx.db.roots.find((r) => r.id === positiveInt(rootId))
  if (!target || familyParentId(target) !== familyParentId(session)) {
    throw fail(403, 'FORBIDDEN', 'This root account is not in your family.')
  }
  return target
}

/** A parent, or a child holding control-panel rights, may change the family's child roots. */
function requireFamilyManager(session) {
  if (!session.isParent && !session.controlPanel) {
    throw fail(403, 'FORBIDDEN', 'You do not have permission to manage root accounts.')
  }
}

function endSessions(ctx, rootId, except = null) {
  for (const [token, record] of ctx.state.tokens) {
    if (record.kind === 'rootSession' && record.rootId === rootId && token !== except) record.ended = true
  }
}

/** The device checks of a locked root: a device id is needed and, once bound, must stay the same. */
function checkDevice(root, fingerprint) {
  if (!root.locked) return
  if (!fingerprint) throw fail(400, 'FINGERPRINT_REQUIRED', 'Device identification failed. Please try again.')
  if (root.boundFingerprint && root.boundFingerprint !== fingerprint) {
    throw fail(403, 'DEVICE_MISMATCH', 'This name is locked to a different device.')
  }
  root.boundFingerprint = fingerprint
}

export function registerRootRoutes(router) {
  router.post('/api/roots/login', (ctx) => {
    const name = text(ctx.body.name)
    const password = typeof ctx.body.password === 'string' ? ctx.body.password : ''
    const fingerprint = text(ctx.body.deviceFingerprint)
    if (!name || !password) throw fail(400, 'MISSING_FIELDS', 'Please enter both username and password')
    if (ctx.limit(`root-login:${name.toLowerCase()}`, 20, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many login attempts. Please wait.')
    const matches = ctx.db.roots.filter((r) => sameName(r.name, name) && r.password === password)
    if (matches.length === 0) return { success: false, code: 'INVALID_CREDENTIALS', message: 'Invalid root name or password.' }
    if (matches.length > 1) {
      throw fail(409, 'MULTIPLE_MATCHES', 'Your name + password matches more than one control panel.')
    }
    const root = matches[0]
    if (isRootBlocked(ctx.db, root)) throw fail(403, 'LOGIN_BLOCKED', 'Login to this account is blocked. Contact the room owner.')
    if (!root.panelAccess) throw fail(403, 'NO_CONTROL_PANEL', 'Your account does not have control panel access.')
    if (isExpired(root.expiryDate)) throw fail(403, 'ROOT_EXPIRED', 'This root account has expired.')
    checkDevice(root, fingerprint)
    const now = Date.now()
    for (const record of ctx.state.tokens.values()) {
      if (record.kind !== 'rootSession' || record.rootId !== root.id || record.ended) continue
      if (now - record.lastSeen < SESSION_ACTIVE_MS && record.fingerprint !== fingerprint) {
        throw fail(409, 'ACTIVE_SESSION', 'Another login session is currently active. Try again shortly.')
      }
    }
    endSessions(ctx, root.id)
    ctx.resetLimit(`root-login:${name.toLowerCase()}`)
    const sessionToken = issueToken(ctx.state, 'rootSession', { rootId: root.id, fingerprint, lastSeen: now })
    return { success: true, root: publicRoot(root), sessionToken }
  })

  router.post('/api/roots/authenticate-for-room', (ctx) => {
    const { roomName, username, password, deviceFingerprint } = ctx.body
    if (!text(roomName) || !text(username) || !password) throw fail(400, 'MISSING_FIELDS', 'Room name, username and password are required.')
    const room = findRoomByName(ctx, roomName)
    const root = ctx.db.roots.find(
      (r) => rootRoomName(ctx.db, r) === room.name && sameName(r.name, username) && r.password === password,
    )
    if (!root) return { success: false, code: 'INVALID_CREDENTIALS', message: 'Wrong username or password.' }
    if (isRootBlocked(ctx.db, root)) throw fail(403, 'LOGIN_BLOCKED', 'Login to this account is blocked. Contact the room owner.')
    checkDevice(root, text(deviceFingerprint))
    if (livePresence(ctx, room.id).some((p) => sameName(p.username, root.name))) {
      throw fail(409, 'USERNAME_TAKEN', 'This name is already in use in this room.')
    }
    const roomToken = issueToken(ctx.state, 'room', { roomId: room.id, type: 'root', rootId: root.id, username: root.name })
    return { success: true, root: { id: root.id, name: root.name, room: room.name }, roomToken }
  })

  router.get('/api/roots/room/:roomName/exists', (ctx) => {
    const roomName = text(ctx.params.roomName)
    const username = text(ctx.query.username)
    const exists =
      !!username && ctx.db.roots.some((r) => sameName(rootRoomName(ctx.db, r), roomName) && sameName(r.name, username))
    return { exists }
  })

  router.get('/api/roots/byRoom/:roomName', (ctx) => {
    const session = requireSession(ctx)
    const roomName = text(ctx.params.roomName)
    if (!sameName(rootRoomName(ctx.db, session), roomName)) throw fail(403, 'FORBIDDEN', 'This is not your room.')
    return familyOf(ctx.db, session)
      .sort((a, b) => Number(b.isParent) - Number(a.isParent) || a.id - b.id)
      .map(publicRoot)
  })

  router.get('/api/roots/count-children/:rootId', (ctx) => {
    const target = familyMember(ctx, requireSession(ctx), ctx.params.rootId)
    return { childCount: ctx.db.roots.filter((r) => r.parentId === target.id).length }
  })

  router.get('/api/roots/children/:rootId', (ctx) => {
    const target = familyMember(ctx, requireSession(ctx), ctx.params.rootId)
    return ctx.db.roots.filter((r) => r.parentId === target.id).map(publicRoot)
  })

  router.get('/api/roots/siblings/:rootId', (ctx) => {
    const target = familyMember(ctx, requireSession(ctx), ctx.params.rootId)
    if (!target.parentId) return []
    return ctx.db.roots.filter((r) => r.parentId === target.parentId).map(publicRoot)
  })

  router.get('/api/roots/parent/:rootId', (ctx) => {
    const target = familyMember(ctx, requireSession(ctx), ctx.params.rootId)
    const parent = ctx.db.roots.find((r) => r.id === target.parentId)
    if (!parent) throw fail(404, 'ROOT_NOT_FOUND', 'This root account has no parent.')
    return publicRoot(parent)
  })

  // A blocked root may still read its family's records: that is how its panel learns of the block.
  router.get('/api/roots/:rootId', (ctx) =>
    publicRoot(familyMember(ctx, requireSession(ctx, { evenBlocked: true }), ctx.params.rootId)),
  )

  router.put('/api/roots/:rootId/password', (ctx) => {
    const session = requireSession(ctx)
    if (session.id !== positiveInt(ctx.params.rootId)) throw fail(403, 'FORBIDDEN', 'You can only change your own password.')
    const { currentPassword, newPassword } = ctx.body
    if (ctx.limit(`root-password:${session.id}`, 5, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many attempts. Please wait and try again.')
    if (currentPassword !== session.password) {
      return { success: false, code: 'WRONG_CURRENT_PASSWORD', message: 'Current password is incorrect.' }
    }
    if (typeof newPassword !== 'string' || newPassword.length < 4) {
      return { success: false, code: 'PASSWORD_TOO_SHORT', message: 'Password must be at least 4 characters.' }
    }
    session.password = newPassword
    ctx.resetLimit(`root-password:${session.id}`)
    return { success: true, message: 'Password changed successfully.' }
  })

  router.post('/api/roots', (ctx) => {
    const session = requireSession(ctx)
    requireFamilyManager(session)
    const parentId = familyParentId(session)
    const parent = ctx.db.roots.find((r) => r.id === parentId)
    // Children are created under the signed-in root's own parent, whatever the body names.
    if (ctx.body.parentId !== undefined && ctx.body.parentId !== null && ctx.body.parentId !== parentId) {
      throw fail(403, 'FORBIDDEN', 'You can only add accounts under your own parent.')
    }
    const name = text(ctx.body.name)
    const password = typeof ctx.body.password === 'string' ? ctx.body.password : ''
    if (!name || name.length > 80) throw fail(400, 'MISSING_FIELDS', 'Please enter a username')
    if (password.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
    const children = ctx.db.roots.filter((r) => r.parentId === parentId)
    if (parent.rootsLimit > 0 && children.length >= parent.rootsLimit) {
      throw fail(400, 'LIMIT_REACHED', `Maximum root limit reached (${parent.rootsLimit})`)
    }
    if (familyOf(ctx.db, parent).some((r) => sameName(r.name, name))) {
      throw fail(409, 'NAME_TAKEN', 'A root account with this name already exists in this family.')
    }
    const root = {
      id: nextId(ctx.db.roots),
      name,
      password,
      room: parent.room,
      isParent: false,
      parentId,
      rootsLimit: 0,
      controlPanel: ctx.body.controlPanel === true,
      locked: ctx.body.locked === true,
      boundFingerprint: null,
      blockLogin: false,
      panelAccess: true,
      expiryDate: parent.expiryDate,
      createdAt: nowIso(),
    }
    ctx.db.roots.push(root)
    familyEvent(ctx, session, 'add_root', name)
    return { success: true, root: publicRoot(root) }
  })

  /** The signed-in root may change this child: not itself, not a parent, only within its family. */
  function editableChild(ctx, session, rootId) {
    requireFamilyManager(session)
    const target = familyMember(ctx, session, rootId)
    if (target.id === session.id) throw fail(403, 'FORBIDDEN', 'Root accounts cannot modify themselves')
    if (target.isParent) throw fail(403, 'FORBIDDEN', 'You cannot modify a parent root account')
    return target
  }

  router.put('/api/roots/:rootId', (ctx) => {
    const session = requireSession(ctx)
    const target = editableChild(ctx, session, ctx.params.rootId)
    const body = ctx.body
    if (body.name !== undefined) {
      const name = text(body.name)
      if (!name) throw fail(400, 'MISSING_FIELDS', 'Please enter a username')
      if (familyOf(ctx.db, session).some((r) => r !== target && sameName(r.name, name))) {
        throw fail(409, 'NAME_TAKEN', 'A root account with this name already exists in this family.')
      }
      target.name = name
    }
    if (typeof body.password === 'string' && body.password !== '') {
      if (body.password.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
      target.password = body.password
      endSessions(ctx, target.id)
    }
    if (typeof body.locked === 'boolean') {
      if (!body.locked) target.boundFingerprint = null
      target.locked = body.locked
    }
    if (typeof body.controlPanel === 'boolean') target.controlPanel = body.controlPanel
    familyEvent(ctx, session, 'edit_root', target.name)
    return { success: true, root: publicRoot(target) }
  })

  router.delete('/api/roots/:rootId', (ctx) => {
    const session = requireSession(ctx)
    const target = editableChild(ctx, session, ctx.params.rootId)
    ctx.db.roots = ctx.db.roots.filter((r) => r !== target)
    endSessions(ctx, target.id)
    for (const record of ctx.state.tokens.values()) {
      if (record.kind === 'room' && record.rootId === target.id) record.revoked = true
    }
    familyEvent(ctx, session, 'delete_root', target.name)
    return { success: true }
  })

  router.get('/api/roots/:rootId/event-logs', (ctx) => {
    const session = requireSession(ctx)
    familyMember(ctx, session, ctx.params.rootId)
    const familyRootId = familyParentId(session)
    const rows = ctx.db.eventLogs.filter((e) => e.familyRootId === familyRootId).map(({ familyRootId: _, ...row }) => row)
    return paged(rows, ctx.query.page, ctx.query.pageSize)
  })

  router.delete('/api/roots/:rootId/event-logs', (ctx) => {
    const session = requireSession(ctx)
    familyMember(ctx, session, ctx.params.rootId)
    if (!session.isParent) throw fail(403, 'FORBIDDEN', 'Only the parent root can clear the event log.')
    ctx.db.eventLogs = ctx.db.eventLogs.filter((e) => e.familyRootId !== session.id)
    return { success: true }
  })

  router.post('/api/roots/:rootId/heartbeat', (ctx) => {
    const record = ctx.state.tokens.get(text(ctx.body.sessionToken))
    const root = ctx.db.roots.find((r) => r.id === positiveInt(ctx.params.rootId))
    const alive =
      !!record && record.kind === 'rootSession' && !record.ended && !!root && record.rootId === root.id && !isRootBlocked(ctx.db, root)
    if (alive) record.lastSeen = Date.now()
    return { alive }
  })

  router.post('/api/roots/:rootId/logout', (ctx) => {
    const record = ctx.state.tokens.get(text(ctx.body.sessionToken))
    if (record && record.kind === 'rootSession' && record.rootId === positiveInt(ctx.params.rootId)) record.ended = true
    return { success: true }
  })
}
