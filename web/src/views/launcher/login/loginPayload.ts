// The JoinPayload each kind of room login hands the room window. A guest's payload carries only the room and
// the name, avatar and rank; an account login adds its permissions, VIP record, root id and tokens.
import { availablePermissions } from '@/realtime/model'
import type { JoinPayload } from '@/shell/joinPayload'

export type LoginType = 'guest' | 'member' | 'registered'

/** What every payload takes from the dialog: the name as typed (not trimmed) and the picked avatar. */
export interface LoginIdentity {
  username: string
  /** The picker's index, 0 to 65; the payload carries the 1-based avatar number. */
  avatarIndex: number
  /** The room chosen in the lobby. */
  roomId: number
}

type Answer = Record<string, unknown>

const record = (value: unknown): Answer => (typeof value === 'object' && value !== null ? (value as Answer) : {})
const tokenOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null)
const idOrNull = (value: unknown): number | null =>
  value !== undefined && value !== null && value !== '' && Number.isFinite(Number(value)) ? Number(value) : null
const permissionsOrNull = (value: unknown): Record<string, boolean> | null =>
  typeof value === 'object' && value !== null ? (value as Record<string, boolean>) : null

/** The answer's room id, or the selected room's when the answer has none. */
function roomIdFrom(value: unknown, fallback: number): number {
  const n = Number(value)
  return value !== undefined && value !== null && value !== '' && Number.isFinite(n) && n > 0 ? n : fallback
}

export function guestPayload(who: LoginIdentity): JoinPayload {
  return { roomId: who.roomId, user: { username: who.username, avatar: who.avatarIndex + 1, type: 'guest' } }
}

export function rootPayload(who: LoginIdentity, answer: unknown): JoinPayload {
  const a = record(answer)
  return {
    roomId: who.roomId,
    vipToken: null,
    roomToken: tokenOrNull(a.roomToken),
    user: {
      username: who.username,
      avatar: who.avatarIndex + 1,
      type: 'root',
      permissions: Object.fromEntries(availablePermissions.map((key) => [key, true])),
      vip: null,
      rootAccountId: idOrNull(record(a.root).id),
    },
  }
}

export function ownerPayload(who: LoginIdentity, answer: unknown): JoinPayload {
  const a = record(answer)
  return {
    roomId: roomIdFrom(record(a.room).id, who.roomId),
    vipToken: null,
    roomToken: tokenOrNull(a.roomToken),
    user: { username: who.username, avatar: who.avatarIndex + 1, type: 'owner', permissions: null, vip: null, rootAccountId: null },
  }
}

export function roomAccountPayload(who: LoginIdentity, answer: unknown): JoinPayload {
  const a = record(answer)
  const account = record(a.account)
  return {
    roomId: roomIdFrom(account.roomId, who.roomId),
    vipToken: null,
    roomToken: tokenOrNull(a.roomToken),
    user: {
      username: who.username,
      avatar: who.avatarIndex + 1,
      type: typeof account.type === 'string' && account.type ? account.type : 'member',
      permissions: permissionsOrNull(account.permissions),
      vip: null,
      rootAccountId: null,
    },
  }
}

export function registeredPayload(who: LoginIdentity, answer: unknown): JoinPayload {
  const a = record(answer)
  const role = record(a.roomRole)
  return {
    roomId: roomIdFrom(role.roomId, who.roomId),
    vipToken: tokenOrNull(a.vipToken),
    roomToken: tokenOrNull(a.roomToken),
    user: {
      username: who.username,
      avatar: who.avatarIndex + 1,
      type: typeof role.type === 'string' && role.type ? role.type : 'registered',
      permissions: permissionsOrNull(role.permissions),
      vip: typeof a.vip === 'object' && a.vip !== null ? (a.vip as Record<string, unknown>) : null,
      rootAccountId: null,
    },
  }
}
