// Helpers the route modules share: lookups that answer the client's own error sentences, number parsing,
// paging, expiry and the service pause flags.
import { fail } from '../http.mjs'

export const DAY = 86_400_000

/** A whole number from a path or query value, or NaN. */
export function toInt(value) {
  if (typeof value === 'number') return Number.isInteger(value) ? value : NaN
  if (typeof value !== 'string' || !/^\s*-?\d+\s*$/.test(value)) return NaN
  return Number(value)
}

export function positiveInt(value) {
  const n = toInt(value)
  return Number.isSafeInteger(n) && n > 0 ? n : NaN
}

export function text(value) {
  return typeof value === 'string' ? value.trim() : ''
}

export function sameName(a, b) {
  return typeof a === 'string' && typeof b === 'string' && a.trim().toLowerCase() === b.trim().toLowerCase()
}

export function findRoom(ctx, roomId) {
  const id = positiveInt(roomId)
  const room = ctx.db.rooms.find((r) => r.id === id)
  if (!room) throw fail(404, 'ROOM_NOT_FOUND', 'Room not found.')
  return room
}

export function findRoomByName(ctx, name) {
  const wanted = text(name)
  const room = ctx.db.rooms.find((r) => r.name === wanted) ?? ctx.db.rooms.find((r) => sameName(r.name, wanted))
  if (!room) throw fail(404, 'ROOM_NOT_FOUND', 'Room not found.')
  return room
}

/** A date text that lies before today (both at local midnight); absent dates never expire. */
export function isExpired(date, now = Date.now()) {
  if (!date) return false
  const at = new Date(date)
  if (Number.isNaN(at.getTime())) return false
  const day = new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime()
  const today = new Date(now)
  return day < new Date(today.getFullYear(), today.getMonth(), today.getDate()).getTime()
}

export function isActiveVipRoom(room) {
  return !!room.vip && !isExpired(room.vipExpiryDate)
}

/** {rows, total, page, pageSize} of a list, newest first as given. */
export function paged(list, pageValue, pageSizeValue, defaultSize = 20) {
  const pageSize = Math.min(Math.max(positiveInt(pageSizeValue) || defaultSize, 1), 100)
  const page = Math.max(positiveInt(pageValue) || 1, 1)
  return { rows: list.slice((page - 1) * pageSize, page * pageSize), total: list.length, page, pageSize }
}

const PAUSE_DEFAULTS = {
  send_points: 'Sending points is not available right now.',
  buy_points: 'Buying points is not available right now.',
  room_join: 'Joining rooms is paused. Please try again later.',
  withdraw_points: 'Withdrawing points is paused.',
  upload_files: 'File uploads are paused.',
  new_signup: 'New signups are paused.',
}

/** Refuses the feature while its flag (or maintenance) is paused. */
export function assertNotPaused(ctx, key) {
  const flags = ctx.db.pauseFlags
  const paused = (k) => flags.find((f) => f.setting_key === k && f.is_paused === true)
  const maintenance = paused('maintenance_mode')
  if (maintenance) {
    throw fail(503, 'MAINTENANCE', maintenance.message || 'The system is in maintenance mode. Please try again later.')
  }
  const flag = paused(key)
  if (flag) throw fail(503, 'SERVICE_PAUSED', flag.message || PAUSE_DEFAULTS[key] || 'This service is paused.', { setting_key: key })
}

export function nowIso() {
  return new Date().toISOString()
}

/** A whole number of points above 0, else 400. */
export function pointsAmount(value) {
  const n = typeof value === 'string' ? toInt(value) : value
  if (!Number.isSafeInteger(n) || n <= 0) throw fail(400, 'INVALID_AMOUNT', 'Please enter a valid amount of points')
  return n
}

export function addMonths(ms, months) {
  const d = new Date(ms)
  d.setMonth(d.getMonth() + months)
  return d.toISOString().slice(0, 10)
}
