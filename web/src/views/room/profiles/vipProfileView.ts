// The VIP profile as the room window and the launcher's showcase both show it: the record, the level tier of
// the level row, the list of the profile's best supporters read out of its owner's points history, and the
// formatting of the statistics and details. Pure functions, so each rule is a row of a table in the tests.

export interface GalleryPhoto {
  id?: number | string
  image_path?: string | null
  title?: string | null
}

/** A registered name as the service answers it; every field may be missing from an older record. */
export interface VipProfile {
  id: number | string
  user_id?: number | string | null
  user_username?: string | null
  vip_name?: string | null
  logo?: string | null
  vip_type_name?: string | null
  vip_type_logo?: string | null
  level?: number | string | null
  views?: number | null
  likes?: number | null
  bans?: number | null
  talk_minutes?: number | null
  active_percent?: number | string | null
  followers?: number | null
  following?: number | null
  posts_count?: number | null
  status?: string | null
  expiry_date?: string | null
  about?: string | null
  bio?: string | null
  real_name?: string | null
  nationality?: string | null
  birth_place?: string | null
  resident?: string | null
  work?: string | null
  gender?: string | null
  relationship?: string | null
  background?: string | null
  gallery?: GalleryPhoto[] | null
  [field: string]: unknown
}

export interface TopGifter {
  name: string
  amount: number
}

export type ProfileTab = 'profile' | 'info' | 'photos' | 'security'

const TIER_LIMITS = [5, 10, 15, 20, 50, 100, 200, 500] as const

/** The level as a number, 1 when missing or not a number. */
export function profileLevel(level: unknown): number {
  if (level === null || level === undefined || level === '') return 1
  const n = Number(level)
  return Number.isFinite(n) ? n : 1
}

/** The tier (1 to 9) that colours a level. */
export function levelTier(level: unknown): number {
  const n = profileLevel(level)
  const below = TIER_LIMITS.findIndex((limit) => n < limit)
  return below === -1 ? TIER_LIMITS.length + 1 : below + 1
}

/** A statistic as shown: its number, 0 when missing or not a number. */
export function statistic(value: unknown): number {
  const n = Number(value)
  return value !== null && value !== undefined && Number.isFinite(n) ? n : 0
}

export function formatActivePercent(profile: Pick<VipProfile, 'active_percent'> | null | undefined): string {
  if (!profile) return '0%'
  return `${statistic(profile.active_percent).toFixed(1)}%`
}

export interface GenderLabels {
  male: string
  female: string
  /** Shown for an empty value. */
  dash: string
}

/** Stored values, older short forms included, in the reader's language; any other value as stored. */
export function formatGender(value: unknown, labels: GenderLabels): string {
  const text = typeof value === 'string' ? value : value === null || value === undefined ? '' : String(value)
  if (text === '') return labels.dash
  const lower = text.toLowerCase()
  if (lower === 'm' || lower === 'male') return labels.male
  if (lower === 'f' || lower === 'female') return labels.female
  return text
}

// --- the supporters ------------------------------------------------------------------------------------------

/** Supporters below this many points are not listed. */
export const MIN_GIFT = 30
export const TOP_GIFTERS = 5

// Whom an entry is for: "for <name>" up to a ":" or ")", else "for <name>" to the end of the text. The
// capture is trimmed, so the run up to the mark may take the spaces before it.
const ADDRESSED_UP_TO_MARK = /\bfor\s+([^:)]+)[:)]/i
const ADDRESSED_TO_END = /\bfor\s+([\s\S]*)$/i

// Who gave it, tried in this order; the first that captures something names the giver. The patterns are
// grouped by the words they all hold, and a group is tried only when its words are in the text at all: a
// history holds thousands of entries, and most patterns cannot match most of them.
const GIVER_PATTERNS: ReadonlyArray<readonly [lead: RegExp, patterns: readonly RegExp[]]> = [
  [
    /received from/i,
    [
      /Points received from\s+([\s\S]+?)\s+for\s+[^:]*?\s*[:-]/i,
      /Points received from\s+([^:]+?)\s*[:-]/i,
      /Points received from\s+([\s\S]+)$/i,
      /Gift received from\s+([\s\S]+?)\s+for\s+[^:]*$/i,
      /received from\s+([^:]+?)\s*[:-]/i,
      /received from\s+([\s\S]+)$/i,
    ],
  ],
  [/من/, [/نقاط من\s+([\s\S]+)$/, /من\s+([^:]+?)\s*[:-]/]],
]

export interface HistoryEntry {
  amount?: unknown
  description?: unknown
  message?: unknown
  name?: unknown
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '')

/** The profile's name as written and lower-cased: most entries write it as the profile does. */
interface Addressee {
  name: string
  lower: string
}

// Texts are compared by length first and lower-cased only when they could be the name: lower-casing every
// text of a long history costs more than all the rest of the work.
const isName = (capture: string, to: Addressee): boolean => {
  const text = capture.trim()
  if (text === to.name) return true
  return (text.length === to.name.length || text.length === to.lower.length) && text.toLowerCase() === to.lower
}

function isAddressedTo(text: string, to: Addressee): boolean {
  const upToMark = ADDRESSED_UP_TO_MARK.exec(text)
  if (upToMark && isName(upToMark[1], to)) return true
  const toEnd = ADDRESSED_TO_END.exec(text)
  return !!toEnd && isName(toEnd[1], to)
}

const SPACED = /\s{2,}|[^\S ]/

function giverOf(text: string, entryName: unknown): string {
  for (const [lead, patterns] of GIVER_PATTERNS) {
    if (!lead.test(text)) continue
    for (const pattern of patterns) {
      const found = pattern.exec(text)?.[1]?.trim()
      // Most names hold single spaces only, and replacing in every one of them is slow.
      if (found) return SPACED.test(found) ? found.replace(/\s+/g, ' ') : found
    }
  }
  return textOf(entryName).trim()
}

/** Puts a giver into the list of the largest gifts, kept sorted; an equal gift stays after those before it. */
function rank(top: TopGifter[], gifter: TopGifter): void {
  if (top.length === TOP_GIFTERS && top[top.length - 1].amount >= gifter.amount) return
  let at = top.length
  while (at > 0 && top[at - 1].amount < gifter.amount) at -= 1
  top.splice(at, 0, gifter)
  if (top.length > TOP_GIFTERS) top.pop()
}

/**
 * The profile's best supporters: gifts of at least MIN_GIFT points addressed to `vipName`, each giver with
 * the first gift met (gifts are not added up), largest first, at most TOP_GIFTERS.
 */
export function getTopGifters(history: unknown, vipName: unknown): TopGifter[] {
  if (!Array.isArray(history)) return []
  const name = textOf(vipName).trim()
  const to: Addressee = { name, lower: name.toLowerCase() }
  const seen = new Set<string>()
  const top: TopGifter[] = []
  for (const entry of history as HistoryEntry[]) {
    if (typeof entry !== 'object' || entry === null) continue
    const amount = Number(entry.amount)
    if (!Number.isFinite(amount) || amount < MIN_GIFT) continue
    const text = textOf(entry.description) || textOf(entry.message)
    if (!isAddressedTo(text, to)) continue
    const giver = giverOf(text, entry.name)
    if (!giver || seen.has(giver)) continue
    seen.add(giver)
    rank(top, { name: giver, amount })
  }
  return top
}

// --- the texts ---------------------------------------------------------------------------------------------

/**
 * The catalogue keys the shared view shows its texts under; each window names its own (the room window's
 * under chat.room.vipProfile, the showcase's under chat.celebrities.modal). `dash`, when given, is the key of
 * the empty value's mark, else "—" is shown.
 */
export interface VipProfileTexts {
  title: string
  loading: string
  notFound: string
  likeAlready: string
  likeThis: string
  tabProfile: string
  tabInfo: string
  tabPhotos: string
  level: string
  views: string
  likes: string
  active: string
  talking: string
  ban: string
  supporters: string
  noGifts: string
  myMessage: string
  realName: string
  gender: string
  nationality: string
  birthPlace: string
  resident: string
  work: string
  relationship: string
  noPhotos: string
  ok: string
  male: string
  female: string
  dash?: string
}

const ROOM = 'chat.room.vipProfile'

export const ROOM_PROFILE_TEXTS: VipProfileTexts = {
  title: `${ROOM}.title`,
  loading: 'chat.room.common.loading',
  notFound: `${ROOM}.noProfile`,
  likeAlready: `${ROOM}.likeAlready`,
  likeThis: `${ROOM}.likeThis`,
  tabProfile: `${ROOM}.tabProfile`,
  tabInfo: `${ROOM}.tabInfo`,
  tabPhotos: `${ROOM}.tabPhotos`,
  level: `${ROOM}.level`,
  views: `${ROOM}.views`,
  likes: `${ROOM}.likes`,
  active: `${ROOM}.active`,
  talking: `${ROOM}.talking`,
  ban: `${ROOM}.ban`,
  supporters: `${ROOM}.distinguishedSupporters`,
  noGifts: `${ROOM}.noGifts`,
  myMessage: `${ROOM}.myMessage`,
  realName: `${ROOM}.realName`,
  gender: `${ROOM}.gender`,
  nationality: `${ROOM}.nationality`,
  birthPlace: `${ROOM}.birthPlace`,
  resident: `${ROOM}.resident`,
  work: `${ROOM}.work`,
  relationship: `${ROOM}.relationship`,
  noPhotos: `${ROOM}.noPhotos`,
  ok: 'chat.room.common.ok',
  male: 'chat.room.gender.male',
  female: 'chat.room.gender.female',
}

/** The seven detail rows of the info tab, in order: the row's text role and the profile field. */
export const INFO_ROWS = Object.freeze([
  ['realName', 'real_name'],
  ['gender', 'gender'],
  ['nationality', 'nationality'],
  ['birthPlace', 'birth_place'],
  ['resident', 'resident'],
  ['work', 'work'],
  ['relationship', 'relationship'],
] as const satisfies ReadonlyArray<readonly [keyof VipProfileTexts, keyof VipProfile]>)

/** The photos of a profile that can be shown. */
export const galleryOf = (profile: VipProfile | null | undefined): GalleryPhoto[] =>
  Array.isArray(profile?.gallery) ? profile.gallery.filter((photo) => typeof photo === 'object' && photo !== null) : []
