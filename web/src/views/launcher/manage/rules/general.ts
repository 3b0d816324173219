// The general tab's facts: the room's account limits, who acts in the launcher's name, and the room's expiry as
// each host shows it.
import { formatDate } from '../../shared/formatDate'
import { parseLocalDate } from '../../shared/localDate'

export interface AccountLimits {
  members: number
  admins: number
  superAdmins: number
  masters: number
}

export const DEFAULT_ACCOUNT_LIMITS: Readonly<AccountLimits> = Object.freeze({ members: 50, admins: 5, superAdmins: 3, masters: 1 })

const positive = (value: unknown, fallback: number): number => {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) && n > 0 ? Math.floor(n) : fallback
}

/** The limits a room record carries; a count that is absent, zero or not a number keeps the usual limit. */
export function limitsFromRoom(record: Record<string, unknown> | null | undefined): AccountLimits {
  const d = DEFAULT_ACCOUNT_LIMITS
  return {
    members: positive(record?.memberCount, d.members),
    admins: positive(record?.adminCount, d.admins),
    superAdmins: positive(record?.superAdminCount, d.superAdmins),
    masters: positive(record?.masterCount, d.masters),
  }
}

/** The name the launcher acts in: the signed-in root's, or "Server" when none is given. */
export function actorName(actorUsername: unknown): string {
  const name = typeof actorUsername === 'string' ? actorUsername.trim() : ''
  return name || 'Server'
}

/** The launcher's room record, as the root panel loads it. */
export interface LauncherRoom {
  id?: number | string | null
  name?: string
  owner?: string
  capacity?: number
  onlineUsers?: number
  expiryDate?: unknown
  roomExpiry?: unknown
  expiry_date?: unknown
  [field: string]: unknown
}

const EXPIRY_FIELDS = ['expiryDate', 'roomExpiry', 'expiry_date'] as const

/** The launcher's expiry: "—" without a room, "N/A" when missing, the text itself when it is no date. */
export function launcherExpiryDisplay(room: LauncherRoom | null | undefined): string {
  if (!room) return '—'
  const field = EXPIRY_FIELDS.find((name) => room[name] !== undefined && room[name] !== null)
  const value = field ? room[field] : undefined
  if (value === undefined || value === '' || value === 'N/A') return 'N/A'
  if (!parseLocalDate(value)) return String(value)
  return formatDate(value)
}

/** The room window's expiry: whole days left (rounded up), expired, or none set. */
export type RoomExpiry = { kind: 'none' } | { kind: 'expired' } | { kind: 'days'; days: number }

const DAY_MS = 86_400_000

export function roomExpiry(value: unknown, now: number): RoomExpiry {
  const date = parseLocalDate(value)
  if (!date) return { kind: 'none' }
  const days = Math.ceil((date.getTime() - now) / DAY_MS)
  return days > 0 ? { kind: 'days', days } : { kind: 'expired' }
}
