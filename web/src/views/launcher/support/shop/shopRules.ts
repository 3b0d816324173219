// The service shop's rules: which dialog an offer opens, what each typed purchase checks before it is sent and
// in which order, what a refusal of the service says in each dialog, the plain offers' look and records, and
// how a purchased item reads (its type, dates and detail rows). Pure functions, so each rule is a row of a
// table in the tests.
import { translateOr } from '../../shared/translateOr'
import { formatDate } from '../../shared/formatDate'
import { parseLocalDate } from '../../shared/localDate'
import { numberOr0 } from '../account/customerData'
import type { ServiceFailure } from '../account/accountTexts'

/** One offer of the shop, as the service lists it. */
export interface ServiceItem {
  id: number | string
  name: string
  price: number | string
  details?: string | null
  status?: string | null
  type?: string | null
  duration_months?: number | null
  room_is_vip?: boolean | null
  root_count?: number | null
}

/** The five offers bought through a dialog of their own; any other is a plain points deduction. */
export type PurchaseKind = 'room' | 'vipName' | 'vipBoost' | 'unban' | 'root'

export const PURCHASE_KIND_OF_TYPE: Readonly<Record<string, PurchaseKind>> = Object.freeze({
  room: 'room',
  vip_name: 'vipName',
  vip_boost: 'vipBoost',
  unban: 'unban',
  root: 'root',
})

export function dialogOf(offer: Pick<ServiceItem, 'type'>): PurchaseKind | 'plain' {
  const type = offer.type
  return typeof type === 'string' && Object.prototype.hasOwnProperty.call(PURCHASE_KIND_OF_TYPE, type)
    ? PURCHASE_KIND_OF_TYPE[type]
    : 'plain'
}

/** Catalogue section of each dialog's texts. */
export const PURCHASE_SECTION: Readonly<Record<PurchaseKind, string>> = Object.freeze({
  room: 'chat.support.buyRoom',
  vipName: 'chat.support.buyVipName',
  vipBoost: 'chat.support.buyVipBoost',
  unban: 'chat.support.buyUnban',
  root: 'chat.support.buyRoot',
})

/** The balance left after paying `price`; below 0 the purchase is refused. */
export const balanceAfter = (totalPoints: unknown, price: unknown): number => numberOr0(totalPoints) - numberOr0(price)

export const durationMonths = (offer: Pick<ServiceItem, 'duration_months'> | null | undefined): number => {
  const months = numberOr0(offer?.duration_months)
  return months > 0 ? months : 1
}

/** `months` calendar months after the day, the day of month kept where that month has it (else its last day). */
export function addCalendarMonths(day: Date, months: number): Date {
  const target = new Date(day.getFullYear(), day.getMonth() + months, 1)
  const lastDay = new Date(target.getFullYear(), target.getMonth() + 1, 0).getDate()
  target.setDate(Math.min(day.getDate(), lastDay))
  return target
}

/** The day a boost bought today would end, as dd/mm/yyyy. */
export const boostExpiryPreview = (today: Date, offer: Pick<ServiceItem, 'duration_months'> | null): string =>
  formatDate(addCalendarMonths(today, durationMonths(offer)))

/** The language the service writes its receipts in: the web view's own, English or else Arabic. */
export const purchaseLocale = (language: unknown): 'en' | 'ar' =>
  typeof language === 'string' && language.toLowerCase().startsWith('en') ? 'en' : 'ar'

// --- the typed purchases' forms and checks -----------------------------------------------------------------

/** Every field a typed dialog may have; each dialog uses its own few. `choiceId` is the room or name chosen. */
export interface PurchaseForm {
  roomName: string
  countryId: number | null
  owner: string
  vipName: string
  rootName: string
  password: string
  phone: string
  choiceId: number | string | null
}

export const emptyPurchaseForm = (): PurchaseForm => ({
  roomName: '',
  countryId: null,
  owner: '',
  vipName: '',
  rootName: '',
  password: '',
  phone: '',
  choiceId: null,
})

export const MIN_PASSWORD_LENGTH = 4

export interface PurchaseContext {
  customerId: number | null
  balanceAfter: number
}

type Check = readonly [key: string, fallback: string, fails: (form: PurchaseForm, context: PurchaseContext) => boolean]

const blank = (value: string) => value.trim() === ''
const noCustomer: Check = ['errorAuth', 'Please sign in again.', (_, c) => c.customerId === null]
const shortPassword: Check = ['errorPassword', 'Password must be at least 4 characters.', (f) => f.password.length < MIN_PASSWORD_LENGTH]
const noPhone: Check = ['errorPhone', 'Please enter a phone number.', (f) => blank(f.phone)]
const tooDear: Check = ['errorBalance', 'You do not have enough points.', (_, c) => c.balanceAfter < 0]
const noRoom: Check = ['errorRoom', 'Please pick a room.', (f) => f.choiceId === null || f.choiceId === '']

/** Each dialog's checks, in the order they run; the first that fails is the one shown. */
export const PURCHASE_CHECKS: Readonly<Record<PurchaseKind, readonly Check[]>> = Object.freeze({
  room: [
    noCustomer,
    ['errorRoomName', 'Please enter a room name.', (f) => blank(f.roomName)],
    ['errorCountry', 'Please pick a country.', (f) => f.countryId === null],
    ['errorOwner', 'Please enter the room login name.', (f) => blank(f.owner)],
    shortPassword,
    noPhone,
    tooDear,
  ],
  vipName: [noCustomer, ['errorVipName', 'Please enter a name.', (f) => blank(f.vipName)], shortPassword, noPhone, tooDear],
  vipBoost: [noCustomer, noRoom, tooDear],
  unban: [noCustomer, ['errorVip', 'Please pick a VIP name.', (f) => f.choiceId === null || f.choiceId === ''], tooDear],
  root: [noCustomer, noRoom, ['errorRootName', 'Please enter the root login name.', (f) => blank(f.rootName)], shortPassword, tooDear],
})

/** The refusal of the first failing check in the dialog's words, or null when the purchase may be sent. */
export function checkPurchase(kind: PurchaseKind, form: PurchaseForm, context: PurchaseContext): string | null {
  const failed = PURCHASE_CHECKS[kind].find(([, , fails]) => fails(form, context))
  return failed ? translateOr(`${PURCHASE_SECTION[kind]}.${failed[0]}`, failed[1]) : null
}

// --- the service's refusals ---------------------------------------------------------------------------------

const EVERY_DIALOG = (key: string): Record<PurchaseKind, string> => ({ room: key, vipName: key, vipBoost: key, unban: key, root: key })

/** A refusal's code to the text of each dialog that knows it; any other code reads `errorGeneric`. */
export const PURCHASE_FAILURE_KEYS: Readonly<Record<string, Partial<Record<PurchaseKind, string>>>> = Object.freeze({
  ROOM_NAME_TAKEN: { room: 'errorRoomTaken' },
  VIP_NAME_TAKEN: { vipName: 'errorNameTaken' },
  ROOT_NAME_TAKEN: { root: 'errorNameTaken' },
  INSUFFICIENT_POINTS: EVERY_DIALOG('errorBalance'),
  INVALID_COUNTRY: { room: 'errorCountry' },
  WRONG_SERVICE_TYPE: EVERY_DIALOG('errorWrongType'),
  SERVICE_INACTIVE: EVERY_DIALOG('errorInactive'),
  MISSING_FIELDS: EVERY_DIALOG('errorMissing'),
  PASSWORD_TOO_SHORT: { room: 'errorPassword', vipName: 'errorPassword', root: 'errorPassword' },
  VIP_TYPE_MISSING: { vipName: 'errorTypeMissing' },
  NO_VIP_TYPE: { vipName: 'errorTypeMissing' },
  ROOM_NOT_FOUND: { vipBoost: 'errorRoomNotFound', root: 'errorRoomNotFound' },
  NOT_OWNER: { vipBoost: 'errorNotOwner', unban: 'errorNotOwner', root: 'errorNotOwner' },
  ALREADY_VIP: { vipBoost: 'errorAlreadyVip' },
  VIP_NOT_FOUND: { unban: 'errorVipNotFound' },
  VIP_INACTIVE: { unban: 'errorInactiveVip' },
  VIP_EXPIRED: { unban: 'errorExpired' },
  NO_BANS: { unban: 'errorNoBans' },
})

export function purchaseFailureKey(kind: PurchaseKind, code: unknown): string {
  const byDialog = typeof code === 'string' && Object.prototype.hasOwnProperty.call(PURCHASE_FAILURE_KEYS, code)
  return (byDialog ? PURCHASE_FAILURE_KEYS[code as string][kind] : undefined) ?? 'errorGeneric'
}

/** What a refused purchase says in the dialog; the service's message stands in where the catalogue has no text. */
export function purchaseFailureText(kind: PurchaseKind, failure: ServiceFailure): string {
  const message = typeof failure.message === 'string' ? failure.message.trim() : ''
  return translateOr(
    `${PURCHASE_SECTION[kind]}.${purchaseFailureKey(kind, failure.code)}`,
    message || 'Purchase failed. Please try again.',
  )
}

// --- plain offers -------------------------------------------------------------------------------------------

/** The plain dialog's picture, chosen by the offer's name as written. */
export function serviceIcon(name: unknown): string {
  const text = typeof name === 'string' ? name : ''
  if (text.includes('VIP')) return '👑'
  if (text.includes('Avatar')) return '👤'
  if (text.includes('Color')) return '🎨'
  return '🛍️'
}

/** The tint behind the picture, chosen by the offer's name in any case. */
export function serviceIconClass(name: unknown): 'vip' | 'avatar' | 'color' | 'generic' {
  const text = typeof name === 'string' ? name.toLowerCase() : ''
  if (text.includes('vip')) return 'vip'
  if (text.includes('avatar')) return 'avatar'
  if (text.includes('color')) return 'color'
  return 'generic'
}

/** The reason the points history keeps for a plain purchase. */
export function plainPurchaseReason(name: string, info: string): string {
  return `Purchase of "${name}" service. ${info ? `- Additional info: ${info}` : ''}`
}

/** The support ticket that records a plain purchase. */
export function plainPurchaseTicket(offer: { name: string; price: number }, info: string) {
  const extra = info ? `\n\nAdditional information: ${info}` : ''
  return {
    type: 'Service Purchase',
    details: offer.name,
    content: `Purchase of ${offer.name} service for ${offer.price} points. ${extra}`,
    status: 'Completed',
  }
}

// --- purchased items ----------------------------------------------------------------------------------------

/** One thing the customer owns, as the service lists it. */
export interface PurchasedItem {
  id: number | string
  kind: string
  name?: string | null
  expiry_date?: string | null
  is_vip?: boolean | null
  type_label?: string | null
  details?: Record<string, unknown> | null
}

const ITEM_TYPE_LABELS: Readonly<Record<string, readonly [string, string]>> = Object.freeze({
  room: ['chat.support.addedServices.types.room', 'Room'],
  vipRoom: ['chat.support.addedServices.types.vipRoom', 'VIP Room'],
  vip_profile: ['chat.support.addedServices.types.vipName', 'VIP Name'],
  root: ['chat.support.addedServices.types.root', 'Room Root'],
})

export function addedServiceTypeLabel(item: Pick<PurchasedItem, 'kind' | 'is_vip' | 'type_label'>): string {
  const kind = item.kind === 'room' && item.is_vip === true ? 'vipRoom' : item.kind
  const label = Object.prototype.hasOwnProperty.call(ITEM_TYPE_LABELS, kind) ? ITEM_TYPE_LABELS[kind] : null
  if (label) return translateOr(label[0], label[1])
  return typeof item.type_label === 'string' ? item.type_label : ''
}

const dateTimeFormats = new Map<string, Intl.DateTimeFormat>()

/** A purchased item's date in the reader's own date-and-time form; "—" when empty, a text that is no date as it is. */
export function formatAddedServiceDate(value: unknown, locale: string): string {
  if (value === null || value === undefined || value === '') return '—'
  const date = parseLocalDate(value)
  if (!date) return String(value)
  const tag = locale === 'ar' ? 'ar-u-nu-latn' : 'en'
  let format = dateTimeFormats.get(tag)
  if (!format) dateTimeFormats.set(tag, (format = new Intl.DateTimeFormat(tag, { dateStyle: 'medium', timeStyle: 'short' })))
  return format.format(date)
}

/** A row of the detail dialog: its label's key, and the value shown (null for the access code's cell). */
export interface DetailRow {
  key: string
  value: string | null
}

type Details = Record<string, unknown>

export function addedServiceDetailRows(item: PurchasedItem, locale: string): DetailRow[] {
  const d: Details = item.details && typeof item.details === 'object' ? item.details : {}
  const t = (name: string, fallback: string) => translateOr(`chat.support.addedServices.detail.${name}`, fallback)
  const orDash = (value: unknown) => (value === null || value === undefined || value === '' ? '—' : String(value))
  const yesNo = (value: unknown) => (value === true || value === 1 ? t('yes', 'Yes') : t('no', 'No'))
  const date = (value: unknown) => formatAddedServiceDate(value, locale)
  const row = (key: string, value: string | null): DetailRow => ({ key, value })
  if (item.kind === 'room') {
    const vip = d.is_vip === true || d.is_vip === 1
    return [
      row('name', orDash(d.name ?? item.name)),
      row('owner', orDash(d.owner)),
      row('country', orDash(d.country_name)),
      row('code', null),
      row('status', orDash(d.status)),
      row('isVip', yesNo(vip)),
      ...(vip ? [row('vipExpiry', date(d.vip_expiry_date))] : []),
      row('startDate', date(d.start_date)),
      row('expiry', date(d.expiry_date ?? item.expiry_date)),
      row('capacity', orDash(d.capacity)),
      row('masters', orDash(d.master_count)),
      row('superAdmins', orDash(d.super_admin_count)),
      row('admins', orDash(d.admin_count)),
      row('members', orDash(d.member_count)),
    ]
  }
  if (item.kind === 'vip_profile') {
    return [
      row('vipName', orDash(d.vip_name ?? item.name)),
      row('vipType', orDash(d.vip_type_name)),
      row('code', null),
      row('status', d.is_active === true || d.is_active === 1 ? t('active', 'Active') : t('inactive', 'Inactive')),
      row('startDate', date(d.start_date)),
      row('expiry', date(d.expiry_date ?? item.expiry_date)),
      row('bans', orDash(d.bans)),
      row('views', orDash(d.views)),
      row('likes', orDash(d.likes)),
      row('talkMinutes', orDash(d.talk_minutes)),
    ]
  }
  if (item.kind === 'root') {
    return [
      row('rootName', orDash(d.name ?? item.name)),
      row('rootRoom', orDash(d.room)),
      row('totalRoots', orDash(d.total_roots)),
      row('remainingSlots', orDash(d.roots_limit)),
      row('status', d.locked === true || d.locked === 1 ? t('locked', 'Locked') : t('active', 'Active')),
      row('controlPanel', yesNo(d.control_panel)),
      row('startDate', date(d.start_date)),
      row('expiry', date(d.expiry_date ?? item.expiry_date)),
    ]
  }
  return []
}

/** The code of a room or registered name exists unless the service says it has none. */
export const itemHasCode = (item: PurchasedItem | null): boolean => !!item && item.details?.has_code !== false

/** What a refused reveal of a code tells the customer. */
export function revealFailureText(failure: ServiceFailure, status: number): string {
  const t = (name: string, fallback: string) => translateOr(`chat.support.addedServices.detail.${name}`, fallback)
  if (failure.code === 'NOT_OWNER' || status === 403) return t('revealNotOwner', 'You do not own this item.')
  if (failure.code === 'AUTH_REQUIRED' || status === 401) return t('revealAuth', 'Sign in again to view the code.')
  if (failure.code === 'TOO_MANY_ATTEMPTS' || status === 429) {
    return translateOr('chat.alerts.tooManyRequests', 'Too many requests. Please wait a moment and try again.')
  }
  return t('revealError', 'Could not reveal the code. Try again.')
}
