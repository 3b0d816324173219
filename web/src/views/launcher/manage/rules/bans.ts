// The ban lists as pure rules: the sub-tabs, the display row of a ban record, how long a ban has left in each
// host's words, the panel's own paging of a whole list, and the countries offered for a country ban.
import { COUNTRIES } from '@/api/countries'
import { dateTime } from './history'
import type { HostKind } from './permissions'

/** One entry of a room's ban lists, as the service lists it. */
export interface BanRecord {
  id: number
  targetUsername?: string
  targetIp?: string
  targetFingerprint?: string | null
  banScope?: string
  actorUsername?: string
  createdAt?: string
  expiresAt?: string | null
  countryCode?: string
  countryName?: string
}

export type BanSubTab = 'pcs' | 'ips' | 'countries'

export const BANNED_SUBTABS: readonly Readonly<{ id: BanSubTab; glyph: string; key: string }>[] = Object.freeze([
  { id: 'pcs', glyph: '🆔', key: 'chat.room.banned.bannedPcs' },
  { id: 'ips', glyph: '🌐', key: 'chat.room.banned.bannedIps' },
  { id: 'countries', glyph: '🚩', key: 'chat.room.banned.countries' },
])

/** The scope each user sub-tab lists. */
export const SUBTAB_SCOPE: Readonly<Record<Exclude<BanSubTab, 'countries'>, string>> = Object.freeze({ pcs: 'device', ips: 'ip' })

export interface BanListRow {
  id: number
  username: string
  ipAddress: string
  location: string
  country: string
  bannedBy: string
  date: string
  /** The end of the ban, kept raw: the time left is worded when shown. */
  expiresAt: string | null
}

const orDash = (value: unknown) => (typeof value === 'string' && value !== '' ? value : '—')

function shortDate(value: unknown): string {
  if (typeof value !== 'string' || value === '') return ''
  const date = new Date(value)
  return Number.isNaN(date.getTime()) ? '' : dateTime(date)
}

export function toBanListRow(record: BanRecord, subTab: BanSubTab): BanListRow {
  const common = {
    id: record.id,
    bannedBy: orDash(record.actorUsername),
    date: shortDate(record.createdAt),
    expiresAt: typeof record.expiresAt === 'string' && record.expiresAt !== '' ? record.expiresAt : null,
  }
  if (subTab === 'countries') {
    return { ...common, username: '', ipAddress: '', location: '', country: record.countryName || record.countryCode || '' }
  }
  return { ...common, username: orDash(record.targetUsername), ipAddress: orDash(record.targetIp), location: '', country: '' }
}

/** The time a ban has left, as a catalogue text with its count (the room window) or English words (the launcher). */
export type Remaining =
  | { unit: 'forever' }
  | { unit: 'expired' }
  | { unit: 'days' | 'hours' | 'mins'; n: number }

const MINUTE = 60_000
const HOUR = 60 * MINUTE
const DAY = 24 * HOUR

export function remainingOf(expiresAt: string | null | undefined, now: number): Remaining {
  if (expiresAt === null || expiresAt === undefined || expiresAt === '') return { unit: 'forever' }
  const end = new Date(expiresAt).getTime()
  if (!Number.isFinite(end) || end <= now) return { unit: 'expired' }
  const left = end - now
  if (left >= DAY) return { unit: 'days', n: Math.floor(left / DAY) }
  if (left >= HOUR) return { unit: 'hours', n: Math.floor(left / HOUR) }
  return { unit: 'mins', n: Math.max(1, Math.floor(left / MINUTE)) }
}

/** The launcher's words for the time left. */
export function launcherRemaining(r: Remaining): string {
  switch (r.unit) {
    case 'forever':
      return 'Forever'
    case 'expired':
      return 'Expired'
    case 'days':
      return `${r.n} ${r.n === 1 ? 'day' : 'days'}`
    case 'hours':
      return `${r.n} ${r.n === 1 ? 'hour' : 'hours'}`
    case 'mins':
      return `${r.n} min`
  }
}

export type Translate = (key: string, params?: Record<string, unknown>, plural?: number) => string

/** The time left in the words of a host. */
export function remainingText(kind: HostKind, r: Remaining, t: Translate): string {
  if (kind === 'launcher') return launcherRemaining(r)
  if (r.unit === 'forever' || r.unit === 'expired') return t(`chat.room.banExpiry.${r.unit}`)
  return t(`chat.room.banExpiry.${r.unit}`, { n: r.n }, r.n)
}

export const BAN_PAGE_SIZE = 15

export const banPageCount = (rows: readonly unknown[]) => Math.max(1, Math.ceil(rows.length / BAN_PAGE_SIZE))

export const banPage = <T>(rows: readonly T[], page: number): T[] => rows.slice(BAN_PAGE_SIZE * (page - 1), BAN_PAGE_SIZE * page)

/** A page within the list's bounds. */
export const clampBanPage = (page: number, rows: readonly unknown[]) => Math.min(Math.max(1, page), banPageCount(rows))

/** A country's flag: each letter of its code as a regional indicator symbol. */
export function flagOf(code: string): string {
  return [...code.toUpperCase()]
    .map((letter) => (letter >= 'A' && letter <= 'Z' ? String.fromCodePoint(0x1f1e6 + letter.charCodeAt(0) - 65) : ''))
    .join('')
}

export interface CountryOption {
  code: string
  /** The name in the interface's language, a blank and the flag. */
  name: string
}

/** Every country by its name in `language` (English where it has no Arabic one), sorted in that language. */
export function countryOptions(language: string): CountryOption[] {
  const lang = language === 'ar' ? 'ar' : 'en'
  const collator = new Intl.Collator(lang, { sensitivity: 'base' })
  return COUNTRIES.map((c) => ({ code: c.code, name: `${(lang === 'ar' ? c.ar : c.en) || c.en} ${flagOf(c.code)}` })).sort((a, b) =>
    collator.compare(a.name, b.name),
  )
}
