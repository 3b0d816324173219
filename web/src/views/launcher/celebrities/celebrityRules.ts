// The showcase's rules: which registered names it lists and as what, their order, the five tiers of ten, the
// search over all of them, the cards' look by rank, and what a gift to a name may send and what a refusal
// says. Pure functions, so each rule is a row of a table in the tests.
import { getImageUrl } from '@/api'
import { afterRefusal, type TransferError } from '@/views/room/points/pointsRules'
import { profileLevel, statistic, type VipProfile } from '@/views/room/profiles/vipProfileView'
import { translateOr } from '../shared/translateOr'
import { numberOr0 } from '../support/account/customerData'
import { parsePointsAmount, type WalletBalances } from '../support/wallet/walletRules'

const AVATAR_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">' +
  '<defs><radialGradient id="g" cx="50%" cy="35%" r="75%">' +
  '<stop offset="0" stop-color="#3b3469"/><stop offset="1" stop-color="#1e1b4b"/></radialGradient></defs>' +
  '<rect width="96" height="96" fill="url(#g)"/>' +
  '<circle cx="48" cy="38" r="15" fill="#fff" fill-opacity="0.55"/>' +
  '<ellipse cx="48" cy="80" rx="24" ry="14" fill="#fff" fill-opacity="0.55"/></svg>'

/** The picture of a name without one, and of any showcase picture that fails to load. */
export const DEFAULT_VIP_AVATAR = `data:image/svg+xml,${encodeURIComponent(AVATAR_SVG)}`

/** The address a picture of the showcase is loaded from: the service's paths through getImageUrl. */
export const celebrityPicture = (image: string | null | undefined): string =>
  image === DEFAULT_VIP_AVATAR ? image : getImageUrl(image)

/**
 * Puts the stand-in picture into an image that failed to load, once: a stand-in that fails too is left as it
 * is rather than asked for again and again.
 */
export function onCelebrityImageError(event: Event): void {
  const image = event.target
  if (!(image instanceof HTMLImageElement) || image.dataset.fallback === '1') return
  image.dataset.fallback = '1'
  image.src = DEFAULT_VIP_AVATAR
}

export interface CelebrityStats {
  views: number
  likes: number
  bans: number
  talkMinutes: number
  gallery: number
}

export interface CelebrityDetails {
  realName: string
  birthPlace: string
  gender: string
  relationship: string
  work: string
  nationality: string
  resident: string
  aboutMe: string
}

/** One card of the showcase, made from a registered name of the service's list. */
export interface CelebrityEntry {
  id: number | string
  name: string
  username: string
  image: string
  vipTypeLogo: string | null
  vipTypeName: string
  bio: string
  followers: number
  following: number
  postsCount: number
  verified: true
  level: number
  stats: CelebrityStats
  details: CelebrityDetails
  /** The record the entry was made from (the dialog shows it while the service's copy loads). */
  source: VipProfile
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '')
const orText = (value: unknown, fallback: string): string => text(value) || fallback

/** A name the showcase lists: its status reads "active" in any case; one without a status counts as active. */
export function isActiveProfile(profile: Pick<VipProfile, 'status'>): boolean {
  const status = profile.status
  if (status === null || status === undefined) return true
  return String(status).toLowerCase() === 'active'
}

export function toCelebrityEntry(profile: VipProfile): CelebrityEntry {
  const notProvided = 'Not provided'
  return {
    id: profile.id,
    name: text(profile.vip_name),
    username: orText(profile.user_username, text(profile.vip_name)),
    image: orText(profile.logo, DEFAULT_VIP_AVATAR),
    vipTypeLogo: text(profile.vip_type_logo) || null,
    vipTypeName: text(profile.vip_type_name),
    bio: orText(profile.bio, 'VIP Profile'),
    followers: statistic(profile.followers),
    following: statistic(profile.following),
    postsCount: statistic(profile.posts_count),
    verified: true,
    level: profileLevel(profile.level),
    stats: {
      views: statistic(profile.views),
      likes: statistic(profile.likes),
      bans: statistic(profile.bans),
      talkMinutes: statistic(profile.talk_minutes),
      gallery: Array.isArray(profile.gallery) ? profile.gallery.length : 0,
    },
    details: {
      realName: orText(profile.real_name, notProvided),
      birthPlace: orText(profile.birth_place, notProvided),
      gender: orText(profile.gender, notProvided),
      relationship: orText(profile.relationship, notProvided),
      work: orText(profile.work, notProvided),
      nationality: orText(profile.nationality, notProvided),
      resident: orText(profile.resident, notProvided),
      aboutMe: orText(profile.about, 'No information provided'),
    },
    source: profile,
  }
}

/** The active names of the service's list, in its order, as cards. */
export function toCelebrityEntries(list: unknown): CelebrityEntry[] {
  if (!Array.isArray(list)) return []
  const entries: CelebrityEntry[] = []
  for (const item of list) {
    if (typeof item !== 'object' || item === null || !isActiveProfile(item as VipProfile)) continue
    entries.push(Object.freeze(toCelebrityEntry(item as VipProfile)))
  }
  return entries
}

/** Higher level first, then more likes, then more views; equals keep the service's order (a stable sort). */
export function compareCelebrities(a: CelebrityEntry, b: CelebrityEntry): number {
  return b.level - a.level || b.stats.likes - a.stats.likes || b.stats.views - a.stats.views
}

// --- the showcase ------------------------------------------------------------------------------------------

export const TIER_SIZE = 10
export const TIER_KEYS = ['top10', 'top20', 'top30', 'top40', 'top50'] as const
export type TierKey = (typeof TIER_KEYS)[number]

export interface CelebrityTier {
  key: TierKey
  /** The first tier has the large gold cards, the others the small ones. */
  legendary: boolean
  entries: readonly CelebrityEntry[]
}

/**
 * What the showcase shows for one list: the whole list in order, each name's place in it, the names
 * lower-cased for the search, and the tiers. Made once per list; a search keystroke only reads it.
 */
export interface Showcase {
  ordered: readonly CelebrityEntry[]
  rankById: ReadonlyMap<string, number>
  lowerNames: readonly string[]
  tiers: readonly CelebrityTier[]
}

export function buildShowcase(entries: readonly CelebrityEntry[]): Showcase {
  const ordered = entries.slice().sort(compareCelebrities)
  const rankById = new Map<string, number>()
  ordered.forEach((entry, i) => rankById.set(String(entry.id), i + 1))
  const tiers: CelebrityTier[] = []
  TIER_KEYS.forEach((key, i) => {
    const group = ordered.slice(i * TIER_SIZE, (i + 1) * TIER_SIZE)
    if (group.length) tiers.push({ key, legendary: i === 0, entries: group })
  })
  return { ordered, rankById, lowerNames: ordered.map((entry) => entry.name.toLowerCase()), tiers }
}

/** The search text as the showcase matches it: trimmed and lower-cased, or null when there is none. */
export function celebritySearchTerm(query: unknown): string | null {
  const term = text(query).trim().toLowerCase()
  return term === '' ? null : term
}

/** Every name that contains the term, in the showcase's order. */
export function searchShowcase(showcase: Showcase, term: string): CelebrityEntry[] {
  const found: CelebrityEntry[] = []
  const { ordered, lowerNames } = showcase
  for (let i = 0; i < ordered.length; i++) if (lowerNames[i].includes(term)) found.push(ordered[i])
  return found
}

/** The ten best are legendary wherever they show (a search hit ranked 8th among them). */
export const LEGENDARY_UNTIL = 10

export function celebrityCardClass(rank: number | undefined): 'profile-card--legendary' | 'profile-card--mini' {
  return rank !== undefined && rank <= LEGENDARY_UNTIL ? 'profile-card--legendary' : 'profile-card--mini'
}

/** The medal of the first three places; none for the others. */
export function celebrityPodiumRank(rank: number | undefined): 1 | 2 | 3 | null {
  return rank === 1 || rank === 2 || rank === 3 ? rank : null
}

// --- gifting points to a name ------------------------------------------------------------------------------

export interface GiftParties {
  customerId: string | null
  giftablePoints: unknown
  senderVipId: number | string | null
  receiverVipId: number | string | null
}

const insufficientGiftableText = (giftable: unknown) =>
  translateOr(
    'chat.celebrities.errors.insufficientGiftable',
    'You cannot gift more than your giftable points. Giftable balance: {amount}',
    { amount: numberOr0(giftable) },
  )

/** The checks before a gift, in their order; the amount when it may be sent. */
export function checkGift(typed: unknown, parties: GiftParties): { amount: number } | { refusal: string } {
  const amount = parsePointsAmount(typed)
  if (amount === 0) {
    return { refusal: translateOr('chat.celebrities.errors.invalidAmount', 'Please enter a whole number of points above 0.') }
  }
  if (!parties.customerId) return { refusal: 'You must be logged in to send points' }
  const giftable = numberOr0(parties.giftablePoints)
  if (amount > giftable) return { refusal: insufficientGiftableText(giftable) }
  if (parties.senderVipId === null || parties.senderVipId === '') return { refusal: 'You need a VIP profile to send points.' }
  if (parties.receiverVipId === null || parties.receiverVipId === '') return { refusal: 'Could not identify the recipient.' }
  return { amount }
}

/** What a refused gift says, and the balances corrected from the refusal's figures. */
export function giftRefusal(before: WalletBalances, failure: TransferError): { text: string; balances: WalletBalances } {
  const corrected = afterRefusal({ totalBalance: before.totalPoints, availablePoints: before.giftablePoints }, failure)
  const balances = { totalPoints: corrected.totalBalance ?? 0, giftablePoints: corrected.availablePoints ?? 0 }
  switch (failure.code) {
    case 'SAME_ACCOUNT':
      return { balances, text: 'You cannot send points to yourself.' }
    case 'INSUFFICIENT_GIFTABLE_BALANCE':
      return { balances, text: insufficientGiftableText(failure.giftablePoints) }
    case 'INSUFFICIENT_BALANCE':
      return { balances, text: "You don't have enough points." }
    case 'NOT_SENDER_OWNER':
      return { balances, text: "You don't own the selected sender VIP profile." }
    case 'RECEIVER_NOT_FOUND':
    case 'VIP_NOT_FOUND':
      return { balances, text: 'Recipient VIP not found.' }
    default:
      return { balances, text: 'Error sending points. Please try again.' }
  }
}
