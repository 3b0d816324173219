// The connections to the room as the online-users table shows them, and the public message's limits.
import { countryName } from '@/api/countries'
import type { LiveUser } from '../rootTypes'

export const ONLINE_POLL_MS = 5_000
export const ONLINE_BROADCAST_MAX = 500
/** From this many characters the counter warns that the limit is near. */
export const ONLINE_BROADCAST_WARN = 475

const TYPE_NAMES: Readonly<Record<string, string>> = Object.freeze({
  master: 'Master',
  mastergirl: 'Master Girl',
  superadmin: 'Super Admin',
  admin: 'Admin',
  member: 'Member',
  guest: 'Guest',
  owner: 'Owner',
  root: 'Root',
})

export function liveTypeName(type: unknown): string {
  return typeof type === 'string' && Object.prototype.hasOwnProperty.call(TYPE_NAMES, type) ? TYPE_NAMES[type] : 'User'
}

const MINUTE = 60_000

/** Time since joining: "—" when unknown or ahead of now, "<1m" under a minute, else "{h}h {m}m" or "{m}m". */
export function liveDuration(joinedAt: unknown, now: number): string {
  if (joinedAt === null || joinedAt === undefined || joinedAt === '') return '—'
  const since = new Date(joinedAt as string | number).getTime()
  if (!Number.isFinite(since) || since > now) return '—'
  const minutes = Math.floor((now - since) / MINUTE)
  if (minutes < 1) return '<1m'
  const hours = Math.floor(minutes / 60)
  return hours >= 1 ? `${hours}h ${minutes % 60}m` : `${minutes}m`
}

export interface LiveUserRow {
  id: string
  clientId: string
  username: string
  type: string
  rawType: string
  ipAddress: string
  country: string
  duration: string
  joinedAt: LiveUser['joinedAt']
}

const orDash = (value: unknown) => (typeof value === 'string' && value !== '' ? value : '—')

/** The country's name in the language; a location that names no country ("Local") is shown as sent. */
function countryOf(location: unknown, language: string): string {
  if (typeof location !== 'string' || location.trim() === '') return '—'
  const name = countryName(location, language || 'en')
  return name === location.trim().toUpperCase() ? location : name || '—'
}

export function toLiveUserRow(user: LiveUser, now: number, language: string): LiveUserRow {
  const rawType = typeof user.type === 'string' ? user.type : ''
  return {
    id: user.clientId,
    clientId: user.clientId,
    username: orDash(user.username),
    type: liveTypeName(rawType),
    rawType,
    ipAddress: orDash(user.ip),
    country: countryOf(user.location, language),
    duration: liveDuration(user.joinedAt, now),
    joinedAt: user.joinedAt,
  }
}

/** The public message's counter: "n / 500", in its warning style from 475 characters. */
export function broadcastCounter(content: string): { text: string; warning: boolean } {
  const n = content.length
  return { text: `${n} / ${ONLINE_BROADCAST_MAX}`, warning: n >= ONLINE_BROADCAST_WARN }
}

export type BroadcastRefusal = 'empty' | 'tooLong' | 'noUsers'

/** Why a public message cannot go (checked in this order), or null. */
export function broadcastRefusal(content: string, usersListed: number): BroadcastRefusal | null {
  const text = content.trim()
  if (!text) return 'empty'
  if (text.length > ONLINE_BROADCAST_MAX) return 'tooLong'
  if (usersListed <= 0) return 'noUsers'
  return null
}
