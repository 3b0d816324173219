// Who is asking. Rights come only from the tokens a request carries: the customer's bearer token, a registered
// name's (VIP) bearer token, the root panel's X-Root-Session-Token and a room login's X-Room-Auth-Token. Ids,
// names and actor fields in bodies and queries never grant anything.
//
// Status codes: 401 only for a customer or VIP bearer token that is missing, unknown or belongs to an account
// that can no longer be used (the client ends the customer session on it); missing room or root rights are
// 403, so a room-side refusal never signs the customer out.
import { randomBytes } from 'node:crypto'
import { fail } from './http.mjs'
import { PERMISSION_KEYS } from './state/seed.mjs'

export function issueToken(state, kind, data) {
  const token = `${kind.slice(0, 2)}_${randomBytes(24).toString('base64url')}`
  state.tokens.set(token, { kind, ...data, issuedAt: Date.now() })
  return token
}

function bearerToken(ctx) {
  const header = ctx.headers.authorization ?? ''
  const match = /^Bearer\s+(.+)$/i.exec(header.trim())
  return match ? match[1].trim() : null
}

/** The bearer token's record, or null when the request has none. Unknown tokens are 401. */
function bearerRecord(ctx) {
  const token = bearerToken(ctx)
  if (!token) return null
  const record = ctx.state.tokens.get(token)
  if (!record || record.revoked) throw fail(401, 'INVALID_TOKEN', 'Your session has ended. Please sign in again.')
  return { token, record }
}

/** The signed-in customer, after the account checks; `required` makes its absence a 401. */
export function customerFrom(ctx, { required = true } = {}) {
  let found
  try {
    found = bearerRecord(ctx)
  } catch (error) {
    if (!required) return null
    throw error
  }
  if (!found || found.record.kind !== 'customer') {
    if (!required) return null
    throw fail(401, 'AUTH_REQUIRED', 'Please sign in again.')
  }
  const customer = ctx.db.customers.find((c) => c.id === found.record.customerId)
  if (!customer || customer.deleted) {
    throw fail(401, 'ACCOUNT_DELETED', 'This account no longer exists.')
  }
  if (customer.status !== 'Active') {
    throw fail(401, 'ACCOUNT_SUSPENDED', 'Your account has been suspended.', {
      reason: customer.suspension_reason ?? '',
    })
  }
  return customer
}

/** The registered name of a VIP bearer token, or null. */
export function vipFromBearer(ctx) {
  const found = bearerRecord(ctx)
  if (!found || found.record.kind !== 'vip') return null
  return ctx.db.vipProfiles.find((v) => v.id === found.record.vipId) ?? null
}

/** The room-login record of X-Room-Auth-Token, or null (an unknown room token grants nothing). */
export function roomTokenFrom(ctx) {
  const token = ctx.headers['x-room-auth-token']
  if (!token) return null
  const record = ctx.state.tokens.get(token)
  return record && record.kind === 'room' && !record.revoked ? record : null
}

/**
 * The root account whose panel session X-Root-Session-Token names, or null. A blocked root's session grants
 * nothing, except reading its family's records when `evenBlocked` (the panel reads them to learn of the block).
 */
export function rootSessionFrom(ctx, { evenBlocked = false } = {}) {
  const token = ctx.headers['x-root-session-token']
  if (!token) return null
  const record = ctx.state.tokens.get(token)
  if (!record || record.kind !== 'rootSession' || record.ended) return null
  const root = ctx.db.roots.find((r) => r.id === record.rootId)
  if (!root || (!evenBlocked && isRootBlocked(ctx.db, root))) return null
  return root
}

export function isRootBlocked(db, root) {
  if (root.blockLogin) return true
  if (!root.isParent && root.parentId) {
    const parent = db.roots.find((r) => r.id === root.parentId)
    return !!parent?.blockLogin
  }
  return false
}

/** The room a root family controls: the parent's room for a child. */
export function rootRoomName(db, root) {
  if (!root.isParent && root.parentId) {
    const parent = db.roots.find((r) => r.id === root.parentId)
    return parent?.room || root.room
  }
  return root.room
}

const ALL_PERMISSIONS = Object.fromEntries([...PERMISSION_KEYS, 'manageMasterGirls'].map((k) => [k, true]))

export const RANK = { guest: 0, registered: 1, member: 1, admin: 2, superadmin: 3, master: 4, mastergirl: 4, root: 5, owner: 6 }

/** An account's permission, from its permissions object or, on older records, its own flag. */
export function accountPermission(account, key) {
  const perms = account.permissions
  if (perms && key in perms) return !!perms[key]
  if (key === 'manageMasterGirls') return accountPermission(account, 'manageMasters')
  return !!account[key]
}

/**
 * What the request may do in a room: {rank, name, permissions, rootId?, accountId?, vipId?} or null. An account
 * login is re-read from the room's accounts, so a changed rank or a deleted account applies at once.
 */
export function roomRights(ctx, room) {
  const candidates = []
  const root = rootSessionFrom(ctx)
  if (root && rootRoomName(ctx.db, root) === room.name) {
    candidates.push({ rank: 'root', name: root.name, permissions: ALL_PERMISSIONS, rootId: root.id })
  }
  const login = roomTokenFrom(ctx)
  if (login && login.roomId === room.id) {
    if (login.type === 'owner') {
      candidates.push({ rank: 'owner', name: room.owner, permissions: ALL_PERMISSIONS })
    } else if (login.type === 'root') {
      const r = ctx.db.roots.find((x) => x.id === login.rootId)
      if (r && !isRootBlocked(ctx.db, r)) {
        candidates.push({ rank: 'root', name: r.name, permissions: ALL_PERMISSIONS, rootId: r.id })
      }
    } else if (login.accountId) {
      const account = ctx.db.roomAccounts.find((a) => a.id === login.accountId && a.roomId === room.id)
      if (account) {
        const permissions = Object.fromEntries(
          [...PERMISSION_KEYS, 'manageMasterGirls'].map((k) => [k, accountPermission(account, k)]),
        )
        candidates.push({ rank: account.type, name: login.username ?? account.username, permissions, accountId: account.id, vipId: login.vipId ?? null })
      }
    } else if (login.type === 'registered') {
      candidates.push({ rank: 'registered', name: login.username, permissions: {}, vipId: login.vipId })
    }
  }
  if (candidates.length === 0) return null
  const best = candidates.sort((a, b) => (RANK[b.rank] ?? 0) - (RANK[a.rank] ?? 0))[0]
  // A root signed in beside a higher identity (the owner's room login) still acts as that root where a root
  // is named (root-tier bans).
  return { ...best, rootId: best.rootId ?? candidates.find((c) => c.rootId)?.rootId }
}

export function hasPermission(rights, key) {
  if (!rights) return false
  if (rights.rank === 'owner' || rights.rank === 'root') return true
  return !!rights.permissions?.[key]
}

/** Rights holding the permission (any of `keys`), else 403. */
export function requireRoomPermission(ctx, room, ...keys) {
  const rights = roomRights(ctx, room)
  if (!rights || (keys.length > 0 && !keys.some((k) => hasPermission(rights, k)))) {
    throw fail(403, 'FORBIDDEN', 'You do not have permission to do this in this room.')
  }
  return rights
}

/** Only the room's owner or one of its roots. */
export function requireOwnerOrRoot(ctx, room) {
  const rights = roomRights(ctx, room)
  if (!rights || (rights.rank !== 'owner' && rights.rank !== 'root')) {
    throw fail(403, 'FORBIDDEN', 'Only the room owner and Root accounts can do this.')
  }
  return rights
}
