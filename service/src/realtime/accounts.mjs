// Room accounts as the room hears of them, and the room's login history. When staff save or delete a room
// account in the room window, the window announces it (chat:account-action-request): the stand-in passes it on
// to the room as chat:account-action, and tells everyone that the account's holder, when present, now has a
// new rank (chat:user-rank-updated; a deleted account leaves its holder a guest). Only members whose room token
// grants some right to manage accounts may announce. Every entry into a room and every departure is written into
// the room's login history, as the room's panel lists it.
import { hasPermission, roomRights } from '../auth.mjs'
import { sameName } from '../routes/common.mjs'
import { nextId } from '../state/store.mjs'

const MANAGE_KEYS = ['manageAccounts', 'manageMembers', 'manageAdmins', 'manageSuperAdmins', 'manageMasters', 'manageMasterGirls']
const ACCOUNT_TYPES = ['member', 'admin', 'superadmin', 'master', 'mastergirl']
const ACTIONS = ['added', 'updated', 'deleted']
const MAX_NAME = 40

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const failure = (code, message) => ({ ok: false, error: { code, message } })
const answer = (ack, reply) => {
  if (typeof ack === 'function') ack(reply)
}

/** `hub`: {nsp, store, members, memberOf(socket), roomKey(roomId), now()}. */
export function createAccountHandlers(hub) {
  const { nsp, store, members, memberOf, roomKey } = hub
  const now = hub.now ?? Date.now
  const db = () => store.db

  function rightsOf(m, socket) {
    const room = (db().rooms ?? []).find((r) => r.id === m.roomId)
    const token = m.roomToken ?? socket.data?.roomToken ?? null
    if (!room || !token) return null
    return roomRights({ headers: { 'x-room-auth-token': token }, state: store, db: db() }, room)
  }

  function accountAction(socket, payload, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, failure('NOT_IN_ROOM', 'You are not in a room.'))
    const rights = rightsOf(m, socket)
    if (!rights || !MANAGE_KEYS.some((key) => hasPermission(rights, key))) {
      return answer(ack, failure('FORBIDDEN', 'You do not have permission to manage accounts.'))
    }
    const p = isObject(payload) ? payload : {}
    const username = typeof p.username === 'string' ? p.username.trim().slice(0, MAX_NAME) : ''
    const action = ACTIONS.includes(p.action) ? p.action : null
    const newType = typeof p.newType === 'string' && ACCOUNT_TYPES.includes(p.newType.toLowerCase()) ? p.newType.toLowerCase() : null
    if (!username || !action || (action !== 'deleted' && !newType)) return answer(ack, failure('INVALID_PAYLOAD', 'Invalid account notice.'))

    const key = roomKey(m.roomId)
    const actorUsername = m.user.username
    nsp.to(key).emit('chat:account-action', {
      actorClientId: m.clientId,
      actorUsername,
      username,
      action,
      ...(newType && action !== 'deleted' ? { newType } : {}),
    })
    // The holders: members of the room signed in with a room account of that name.
    const rank = action === 'deleted' ? 'guest' : newType
    for (const holder of members.values()) {
      if (holder.roomId !== m.roomId || !ACCOUNT_TYPES.includes(holder.rank) || !sameName(holder.user.username, username)) continue
      holder.rank = rank
      holder.user = { ...holder.user, type: rank, permissions: null }
      for (const p of db().presence ?? []) if (p.clientId === holder.clientId && p.roomId === m.roomId) p.type = rank
      nsp.to(key).emit('chat:user-rank-updated', { targetClientId: holder.clientId, newType: rank, action, actorUsername })
    }
    answer(ack, { ok: true })
  }

  // --- the login history -----------------------------------------------------------------------------------------

  /** clientId → the open row of its stay */
  const open = new Map()

  function entered(member) {
    const list = (db().loginLogs ??= [])
    const row = {
      id: nextId(list),
      roomId: member.roomId,
      username: member.user.username,
      user_type: member.rank,
      ip_address: member.user.ip ?? '',
      location: member.user.location ?? '',
      login_date: new Date(now()).toISOString(),
      logout_date: null,
      duration_seconds: null,
      fingerprint: member.fingerprint ?? null,
    }
    list.unshift(row)
    open.set(member.clientId, row)
  }

  function left(member) {
    const row = open.get(member.clientId)
    if (!row) return
    open.delete(member.clientId)
    const at = now()
    row.logout_date = new Date(at).toISOString()
    row.duration_seconds = Math.max(0, Math.round((at - new Date(row.login_date).getTime()) / 1000))
  }

  return {
    handlers: { 'chat:account-action-request': accountAction },
    entered,
    left,
    reset: () => open.clear(),
  }
}
