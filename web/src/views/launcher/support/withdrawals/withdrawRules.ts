// The withdrawal dialog's rules: its settings and their defaults, the order of the countries, which payout
// methods a country offers and which fields each needs, the points a customer may ask for, the payout after
// the fee (in whole cents, so 100 points at 30 % is exactly $70.00), when the form is complete, the request it
// sends and what a refusal says. Pure functions, so each rule is a row of a table in the tests.
import type { WithdrawalRequest } from '@/api/services/WithdrawalService'
import { translateOr } from '../../shared/translateOr'

export interface WithdrawalSettings {
  min_points: number
  max_points: number
  fee_percent: number
  daily_limit: number
  cooldown_minutes: number
}

export const DEFAULT_WITHDRAWAL_SETTINGS: Readonly<WithdrawalSettings> = Object.freeze({
  min_points: 50,
  max_points: 1000,
  fee_percent: 30,
  daily_limit: 2,
  cooldown_minutes: 5,
})

/** The settings after an answer: each number the answer carries replaces the one in force, nothing else. */
export function mergeSettings(current: WithdrawalSettings, answer: unknown): WithdrawalSettings {
  const next = { ...current }
  if (answer && typeof answer === 'object') {
    for (const name of Object.keys(next) as Array<keyof WithdrawalSettings>) {
      const value = (answer as Record<string, unknown>)[name]
      if (typeof value === 'number' && Number.isFinite(value)) next[name] = value
    }
  }
  return next
}

export interface WithdrawCountry {
  code: string
  en: string
  ar?: string
}

/** The countries of an answer; anything but a list of entries with a code counts as none. */
export function countriesOf(answer: unknown): WithdrawCountry[] {
  const list = (answer as { countries?: unknown } | null)?.countries
  if (!Array.isArray(list)) return []
  return list.filter(
    (c): c is WithdrawCountry => !!c && typeof c === 'object' && typeof (c as WithdrawCountry).code === 'string',
  )
}

export const PRIORITY_WITHDRAW_COUNTRIES = Object.freeze(['SY', 'LB', 'IQ', 'DZ', 'SA', 'BH', 'JO', 'KW', 'MA'])

export function countryLabel(country: WithdrawCountry | null | undefined, locale: string): string {
  if (!country) return ''
  return (locale === 'ar' && country.ar) || country.en || country.code
}

/** The priority countries first, in their order; then the rest by shown name, as the locale sorts. */
export function sortWithdrawCountries(list: readonly WithdrawCountry[], locale: string): WithdrawCountry[] {
  const byCode = new Map(list.map((c) => [c.code, c]))
  const first = PRIORITY_WITHDRAW_COUNTRIES.flatMap((code) => (byCode.has(code) ? [byCode.get(code)!] : []))
  const collator = new Intl.Collator(locale === 'ar' ? 'ar' : 'en')
  const rest = list
    .filter((c) => !PRIORITY_WITHDRAW_COUNTRIES.includes(c.code))
    .sort((a, b) => collator.compare(countryLabel(a, locale), countryLabel(b, locale)))
  return [...first, ...rest]
}

export type MethodField = 'paypal_email' | 'payout_full_name' | 'shamcash_account'

export interface WithdrawMethod {
  value: string
  key: string
  label: string
  field: MethodField
  /** Offered only for this country. */
  onlyFor?: string
}

export const WITHDRAW_METHODS: readonly WithdrawMethod[] = Object.freeze([
  { value: 'paypal', key: 'withdrawal.methods.paypal', label: 'PayPal', field: 'paypal_email' },
  { value: 'moneygram', key: 'withdrawal.methods.moneygram', label: 'MoneyGram', field: 'payout_full_name' },
  { value: 'western_union', key: 'withdrawal.methods.westernUnion', label: 'Western Union', field: 'payout_full_name' },
  { value: 'shamcash', key: 'withdrawal.methods.shamcash', label: 'ShamCash', field: 'shamcash_account', onlyFor: 'SY' },
])

export const WITHDRAW_METHOD_KEYS: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(WITHDRAW_METHODS.map((m) => [m.value, m.key])),
)

/** A method's label in the user's language; an unknown value shows as it is. */
export function withdrawMethodLabel(value: unknown): string {
  const text = typeof value === 'string' ? value : ''
  const method = WITHDRAW_METHODS.find((m) => m.value === text.trim().toLowerCase())
  return method ? translateOr(method.key, method.label) : text
}

export function methodsFor(countryCode: string): WithdrawMethod[] {
  return WITHDRAW_METHODS.filter((m) => !m.onlyFor || m.onlyFor === countryCode)
}

export const methodOf = (value: string) => WITHDRAW_METHODS.find((m) => m.value === value) ?? null

export interface WithdrawForm {
  full_name: string
  country_code: string
  phone: string
  address: string
  payment_method: string
  paypal_email: string
  payout_full_name: string
  shamcash_account: string
  points: number | null
}

export const emptyWithdrawForm = (): WithdrawForm => ({
  full_name: '',
  country_code: '',
  phone: '',
  address: '',
  payment_method: '',
  paypal_email: '',
  payout_full_name: '',
  shamcash_account: '',
  points: null,
})

const METHOD_FIELDS: readonly MethodField[] = ['paypal_email', 'payout_full_name', 'shamcash_account']

/** A chosen method keeps only its own field; the others are emptied. */
export function withMethod(form: WithdrawForm, value: string): WithdrawForm {
  const own = methodOf(value)?.field
  const next = { ...form, payment_method: value }
  for (const field of METHOD_FIELDS) if (field !== own) next[field] = ''
  return next
}

/** A country without ShamCash drops it when it was chosen. */
export function withCountry(form: WithdrawForm, code: string): WithdrawForm {
  const method = methodOf(form.payment_method)
  if (method?.onlyFor && method.onlyFor !== code) {
    return { ...form, country_code: code, payment_method: '', shamcash_account: '' }
  }
  return { ...form, country_code: code }
}

/** The most a customer may ask for: the smaller of the limit and the points available (none when negative). */
export function effectiveMaxPoints(maxPoints: number, availablePoints: unknown): number {
  const available = typeof availablePoints === 'number' && Number.isFinite(availablePoints) && availablePoints > 0 ? availablePoints : 0
  return Math.min(maxPoints, available)
}

/** What the points field holds after an input: nothing for an empty or unreadable value, else within 0 … max. */
export function pointsFromInput(raw: string, effectiveMax: number): number | null {
  if (raw.trim() === '') return null
  const n = Number(raw)
  if (!Number.isFinite(n)) return null
  return Math.min(Math.max(Math.floor(n), 0), Math.floor(effectiveMax))
}

/** The payout in whole cents: points × (100 − fee) ÷ 100 dollars. */
export function payoutCents(points: number | null, feePercent: number): number {
  return Math.round((points ?? 0) * (100 - feePercent))
}

/** Cents as dollars with exactly two decimals ("70.00"). */
export function formatCents(cents: number): string {
  const sign = cents < 0 ? '-' : ''
  const abs = Math.abs(cents)
  return `${sign}${Math.floor(abs / 100)}.${String(abs % 100).padStart(2, '0')}`
}

const atLeast = (value: string, n: number) => value.trim().length >= n

export function isWithdrawFormValid(form: WithdrawForm, settings: WithdrawalSettings, effectiveMax: number): boolean {
  const method = methodOf(form.payment_method)
  const points = form.points
  return (
    atLeast(form.full_name, 3) &&
    form.country_code !== '' &&
    atLeast(form.phone, 5) &&
    atLeast(form.address, 5) &&
    !!method &&
    (!method.onlyFor || method.onlyFor === form.country_code) &&
    atLeast(form[method.field], 1) &&
    points !== null &&
    Number.isInteger(points) &&
    points >= settings.min_points &&
    points <= effectiveMax
  )
}

/** The request: the trimmed fields and only the chosen method's field. */
export function withdrawalRequest(form: WithdrawForm): WithdrawalRequest {
  const field = methodOf(form.payment_method)?.field
  const request: WithdrawalRequest = {
    points: form.points ?? 0,
    full_name: form.full_name.trim(),
    country_code: form.country_code,
    phone: form.phone.trim(),
    address: form.address.trim(),
    payment_method: form.payment_method,
  }
  if (field) request[field] = form[field].trim()
  return request
}

export function withdrawFailureText(status: number): string {
  switch (status) {
    case 401:
      return translateOr('withdrawal.errors.unauthorized', 'Your session has ended. Please sign in again.')
    case 429:
      return translateOr('withdrawal.errors.rateLimited', 'Too many withdrawal requests. Please try again later.')
    case 400:
      return translateOr('withdrawal.errors.invalid', 'The request is not valid. Check the details and try again.')
    default:
      return translateOr('withdrawal.errors.generic', 'Could not send the withdrawal request. Please try again.')
  }
}
