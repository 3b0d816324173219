// The lobby's records, built from what the service lists, and the tests the lobby makes on them. The service
// has sent the same facts under two spellings over time (country_id / countryId, expiry_date / expiryDate), and
// numbers as texts; every record is normalised here once so the rest of the lobby reads one shape.
import { parseLocalDate, startOfLocalDay } from '../shared/localDate'

/** The id of the lobby's "VIP Rooms" entry, which lists the active VIP rooms of every country. */
export const VIP_COUNTRY_ID = -1

/** A gift this recent puts a room at the top of the list. */
export const FRESH_GIFT_MS = 60_000

export interface LobbyRoom {
  id: number
  name: string
  users: number
  favorite: boolean
  countryId: number
  vip: boolean
  /** The owner's name; guests may not take it. */
  owner: string
  vipCount: number
  recentGifts: number
  isHot: boolean
  /** Milliseconds since the epoch, 0 when never. */
  lastGiftAt: number
  vipExpiryDate: string | null
  expiryDate: string | null
}

export interface Country {
  id: number
  /** As the service names it (not localised). */
  name: string
  /** Service path of the flag picture. */
  flag: string
  users: number
  rooms: number
}

type Raw = Record<string, unknown>

const asRecord = (value: unknown): Raw => (typeof value === 'object' && value !== null ? (value as Raw) : {})

/** A number, or the fallback when the value does not read as a finite number. */
function numberOr(value: unknown, fallback: number): number {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return fallback
  const n = Number(value)
  return Number.isFinite(n) ? n : fallback
}

const textOr = (value: unknown, fallback: string): string =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : fallback

const dateTextOr = (...values: unknown[]): string | null => {
  for (const value of values) {
    if (value !== undefined && value !== null && value !== '') return String(value)
  }
  return null
}

export function toLobbyRoom(item: unknown): LobbyRoom {
  const r = asRecord(item)
  return {
    id: numberOr(r.id, 0),
    name: textOr(r.name, ''),
    users: numberOr(r.users, 0),
    favorite: false,
    countryId: numberOr(r.country_id ?? r.countryId, 0),
    vip: r.vip === true || r.vip === 1 || r.vip === '1',
    owner: textOr(r.owner, ''),
    vipCount: numberOr(r.vipCount, 0),
    recentGifts: numberOr(r.recentGifts, 0),
    isHot: r.isHot === true || r.isHot === 1 || r.isHot === '1',
    lastGiftAt: numberOr(r.lastGiftAt, 0),
    vipExpiryDate: dateTextOr(r.vipExpiryDate, r.vip_expiry_date),
    expiryDate: dateTextOr(r.expiryDate, r.expiry_date),
  }
}

export function toCountry(item: unknown): Country {
  const c = asRecord(item)
  return {
    id: numberOr(c.id, 0),
    name: textOr(c.name, ''),
    flag: textOr(c.flag, ''),
    users: numberOr(c.users, 0),
    rooms: numberOr(c.rooms, 0),
  }
}

/** The items of a list answer; anything but a list reads as an empty one. */
export const listOf = (data: unknown): unknown[] => (Array.isArray(data) ? data : [])

/** A date that lies before today, both at local midnight; absent or unreadable dates never expire. */
export function isExpiredDate(value: string | null | undefined, now: number = Date.now()): boolean {
  const date = parseLocalDate(value)
  if (!date) return false
  return startOfLocalDay(date) < startOfLocalDay(now)
}

/** Whether the room shows in its country's list (and the VIP list). */
export const isListed = (room: LobbyRoom, now: number = Date.now()): boolean => !isExpiredDate(room.expiryDate, now)

export const isActiveVip = (room: LobbyRoom, now: number = Date.now()): boolean =>
  room.vip && !isExpiredDate(room.vipExpiryDate, now)

export const hasFreshGift = (room: LobbyRoom, now: number = Date.now()): boolean =>
  room.lastGiftAt > 0 && now - room.lastGiftAt < FRESH_GIFT_MS
