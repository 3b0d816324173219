// The customer's account summary as the home tab shows it and other account features read it, built from the
// profile and the points answers of the service.
import { formatDate } from '../../shared/formatDate'
import { parseLocalDate } from '../../shared/localDate'

/** A customer account as the service sends it. */
export interface CustomerProfile {
  id?: number
  username?: string
  email?: string
  earning_id?: string
  type?: string
  phone?: string
  is_verified?: boolean | number
  is_google_account?: boolean
  last_login?: string | null
  created_at?: string
  status?: string
  suspension_reason?: string
}

/** The points answer of the service. */
export interface CustomerPointsAnswer {
  points?: unknown
  giftable_points?: unknown
  last_transaction?: unknown
  open_tickets?: unknown
  services_purchased?: unknown
  points_used?: unknown
}

export interface CustomerData {
  totalPoints: number
  /** Bought points, never more than the total: what may be sent, gifted or withdrawn. */
  giftablePoints: number
  lastTransaction: string
  email: string
  earningId: string
  accountType: string
  phone: string
  isVerified: boolean
  is_google_account: boolean
  lastLogin: string | null
  openTickets: number
  servicesPurchased: number
  pointsUsed: number
  accountCreated: string
}

export function emptyCustomerData(): CustomerData {
  return {
    totalPoints: 0,
    giftablePoints: 0,
    lastTransaction: '',
    email: '',
    earningId: '',
    accountType: '',
    phone: '',
    isVerified: false,
    is_google_account: false,
    lastLogin: null,
    openTickets: 0,
    servicesPurchased: 0,
    pointsUsed: 0,
    accountCreated: '',
  }
}

/** A number the service sent, or 0 when it is not one. */
export function numberOr0(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) ? n : 0
}

function giftable(points: CustomerPointsAnswer, total: number): number {
  const raw = points.giftable_points === undefined || points.giftable_points === null ? total : numberOr0(points.giftable_points)
  return Math.min(Math.max(raw, 0), Math.max(total, 0))
}

/** The two balances of a points answer: the total, and its giftable part clamped to it. */
export function balancesOfPoints(points: CustomerPointsAnswer): { totalPoints: number; giftablePoints: number } {
  const totalPoints = numberOr0(points.points)
  return { totalPoints, giftablePoints: giftable(points, totalPoints) }
}

const text = (value: unknown) => (typeof value === 'string' ? value : '')

/** The profile's part of the summary, as both the full summary and the points fallback take it. */
function profilePart(profile: CustomerProfile) {
  return {
    email: text(profile.email),
    earningId: text(profile.earning_id) || 'N/A',
    accountType: text(profile.type) || 'Standard',
    accountCreated: formatDate(profile.created_at),
  }
}

export function buildCustomerData(profile: CustomerProfile, points: CustomerPointsAnswer): CustomerData {
  return {
    ...balancesOfPoints(points),
    lastTransaction: formatDate(points.last_transaction),
    ...profilePart(profile),
    phone: text(profile.phone),
    isVerified: profile.is_verified === true || profile.is_verified === 1,
    is_google_account: profile.is_google_account === true,
    lastLogin: typeof profile.last_login === 'string' ? profile.last_login : null,
    openTickets: numberOr0(points.open_tickets),
    servicesPurchased: numberOr0(points.services_purchased),
    pointsUsed: numberOr0(points.points_used),
  }
}

/** When the points could not be read: the profile's part, no points, and "Never" for the last transaction. */
export function summaryWithoutPoints(profile: CustomerProfile): CustomerData {
  return {
    ...emptyCustomerData(),
    lastTransaction: 'Never',
    ...profilePart(profile),
  }
}

/** When the profile could not be read: only the two point figures of the current summary change. */
export function summaryWithPointsOnly(current: CustomerData, points: CustomerPointsAnswer): CustomerData {
  return { ...current, totalPoints: numberOr0(points.points), pointsUsed: numberOr0(points.points_used) }
}

const two = (n: number) => String(n).padStart(2, '0')

/** dd/mm/yyyy hh:mm in local time; "N/A" when empty or not a date. */
export function formatLastLogin(value: unknown): string {
  const date = parseLocalDate(value)
  if (!date) return 'N/A'
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()} ${two(date.getHours())}:${two(date.getMinutes())}`
}
