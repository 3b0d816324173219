// The login history and the reports as each host shows them: dates, lengths of stay, locations, the lines a
// row copies to the clipboard, and where a row's menu opens so that it stays inside the window.
import type { HostKind } from './permissions'

/** One login of one user into the room. */
export interface LoginLogRow {
  id: number
  username?: string
  user_type?: string
  ip_address?: string
  location?: string
  login_date?: string
  logout_date?: string | null
  duration_seconds?: number | null
  fingerprint?: string | null
}

/** One administrative action. */
export interface AdminReportRow {
  id: number
  admin_username?: string
  admin_type?: string
  action_type?: string
  target_username?: string
  created_at?: string
}

export const HISTORY_PAGE_SIZE = 20

const two = (n: number) => String(n).padStart(2, '0')

function validDate(value: unknown): Date | null {
  if (value === null || value === undefined || value === '') return null
  const date = new Date(value as string)
  return Number.isNaN(date.getTime()) ? null : date
}

/** dd/mm/yyyy hh:mm (with :ss) in local time. */
export function dateTime(date: Date, seconds = false): string {
  const day = `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`
  const time = `${two(date.getHours())}:${two(date.getMinutes())}${seconds ? `:${two(date.getSeconds())}` : ''}`
  return `${day} ${time}`
}

/** The launcher: "—" when missing, the text itself when no date; the room window: empty, and seconds shown. */
export function formatLogDate(kind: HostKind, value: unknown): string {
  const date = validDate(value)
  if (kind === 'launcher') {
    if (value === null || value === undefined || value === '') return '—'
    return date ? dateTime(date) : String(value)
  }
  return date ? dateTime(date, true) : ''
}

/** A length of stay: the launcher's "1h 2m" / "2m 5s" / "59s", the room window's "1h 2m" / "2 mins" / "59 Secs". */
export function formatLogDuration(kind: HostKind, value: unknown): string {
  if (value === null || value === undefined) return '—'
  const raw = typeof value === 'number' ? value : Number.NaN
  if (kind === 'launcher') {
    if (!Number.isFinite(raw) || raw <= 0) return '—'
  }
  const total = Number.isFinite(raw) ? Math.max(0, Math.floor(raw)) : 0
  const h = Math.floor(total / 3600)
  const m = Math.floor((total % 3600) / 60)
  const s = total % 60
  if (kind === 'launcher') {
    if (h > 0) return `${h}h ${m}m`
    if (m > 0) return `${m}m ${s}s`
    return `${s}s`
  }
  if (total < 60) return `${total} Secs`
  if (total < 3600) return `${m} ${m === 1 ? 'min' : 'mins'}`
  return m === 0 ? `${h}h` : `${h}h ${m}m`
}

const orDash = (value: unknown) => (typeof value === 'string' && value !== '' ? value : '—')

export interface HistoryFormats {
  kind: HostKind
  /** The location as the host shows it (the room window names the country). */
  location(code: unknown): string
}

/** The lines a login row copies, in the host's own labels and formats. */
export function logCopyText(row: LoginLogRow, f: HistoryFormats): string {
  const login = formatLogDate(f.kind, row.login_date)
  const logout = row.logout_date ? formatLogDate(f.kind, row.logout_date) : '—'
  const duration = formatLogDuration(f.kind, row.duration_seconds)
  const lines =
    f.kind === 'launcher'
      ? [
          `Username: ${orDash(row.username)}`,
          `IP: ${orDash(row.ip_address)}`,
          `Location: ${orDash(row.location)}`,
          `Login: ${login}`,
          `Logout: ${logout}`,
          `Duration: ${duration}`,
        ]
      : [
          `Username: ${orDash(row.username)}`,
          `IP Address: ${orDash(row.ip_address)}`,
          `Location: ${orDash(f.location(row.location))}`,
          `Login Date: ${login}`,
          `Logout Date: ${logout}`,
          `Duration: ${duration}`,
        ]
  return lines.join('\n')
}

export function reportCopyText(row: AdminReportRow, kind: HostKind): string {
  return [
    `Administrator: ${orDash(row.admin_username)}`,
    `Action: ${orDash(row.action_type)}`,
    `Applied on: ${orDash(row.target_username)}`,
    `Date: ${formatLogDate(kind, row.created_at)}`,
  ].join('\n')
}

/** How far a menu keeps from the right and bottom edges: its size and a margin. */
export const MENU_ROOM = Object.freeze({
  log: { launcher: { x: 228, y: 128 }, room: { x: 208, y: 104 } },
  report: { launcher: { x: 208, y: 68 }, room: { x: 208, y: 68 } },
})

/** The menu's corner at the pointer, moved back inside the window when the pointer is near an edge. */
export function menuPosition(
  menu: 'log' | 'report',
  kind: HostKind,
  pointer: { x: number; y: number },
  viewport: { width: number; height: number },
): { x: number; y: number } {
  const room = MENU_ROOM[menu][kind]
  return {
    x: Math.max(0, Math.min(pointer.x, viewport.width - room.x)),
    y: Math.max(0, Math.min(pointer.y, viewport.height - room.y)),
  }
}
