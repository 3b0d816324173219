// The rules of giving and buying points in the room: whole-number amounts (typed, pasted, checked), the
// balances a load answers, the checks before a transfer in their order, and how an answer moves the balances.
// Pure functions, so each rule is a row of a table in the tests.

/** A balance still loading. */
export const LOADING = -1

/** A balance as the dialog holds it: LOADING, null when its load failed, else the number of points. */
export type Balance = number | null

export interface Balances {
  totalBalance: Balance
  availablePoints: Balance
}

const DIGITS = /^\d+$/

export type AmountRefusal = 'enterPositiveWhole' | 'amountGreaterZero'

/**
 * An amount as typed (a number field may hand over a number): digits only, a safe whole number, above 0.
 * Leading zeros are read as the plain number.
 */
export function parseAmount(typed: unknown): { amount: number } | { refusal: AmountRefusal } {
  const text = typed === null || typed === undefined ? '' : String(typed).trim()
  if (!DIGITS.test(text)) return { refusal: 'enterPositiveWhole' }
  const amount = Number(text)
  if (!Number.isSafeInteger(amount)) return { refusal: 'enterPositiveWhole' }
  if (amount <= 0) return { refusal: 'amountGreaterZero' }
  return { amount }
}

export type SendRefusal = AmountRefusal | 'notEnoughPoints' | 'userLeftRoom'

/** Why a transfer is not sent, in the order the dialog checks; the amount when it may be sent. */
export function checkTransfer(
  typed: unknown,
  availablePoints: Balance,
  targetPresent: boolean,
): { amount: number } | { refusal: SendRefusal } {
  const parsed = parseAmount(typed)
  if ('refusal' in parsed) return parsed
  if (availablePoints !== null && availablePoints >= 0 && parsed.amount > availablePoints) return { refusal: 'notEnoughPoints' }
  if (!targetPresent) return { refusal: 'userLeftRoom' }
  return parsed
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

const numberOrNull = (value: unknown): number | null => {
  if (value === null || value === undefined || value === '') return null
  const n = Number(value)
  return Number.isFinite(n) ? n : null
}

/** The balances of a balance answer: giftable points bound what may be sent, never more than the total. */
export function readBalance(answer: unknown): Balances & { ownerUserId: number | string | null } {
  const data = isObject(answer) ? answer : {}
  const total = numberOrNull(data.points) ?? 0
  const giftable = numberOrNull(data.giftablePoints) ?? total
  const owner = data.userId
  return {
    totalBalance: total,
    availablePoints: Math.min(Math.max(giftable, 0), Math.max(total, 0)),
    ownerUserId: typeof owner === 'number' || (typeof owner === 'string' && owner !== '') ? owner : null,
  }
}

const known = (balance: Balance): balance is number => balance !== null && balance >= 0

/** The balances after a transfer the service accepted. */
export function afterTransfer(before: Balances, amount: number, newBalance: unknown): Balances {
  return {
    totalBalance: typeof newBalance === 'number' ? newBalance : known(before.totalBalance) ? before.totalBalance - amount : before.totalBalance,
    availablePoints: known(before.availablePoints) ? Math.max(0, before.availablePoints - amount) : before.availablePoints,
  }
}

export interface TransferError {
  code?: unknown
  message?: unknown
  currentBalance?: unknown
  giftablePoints?: unknown
}

/** The balances after a refusal that carries the service's figures. */
export function afterRefusal(before: Balances, error: TransferError | null | undefined): Balances {
  const current = numberOrNull(error?.currentBalance)
  const giftable = numberOrNull(error?.giftablePoints)
  if (error?.code === 'INSUFFICIENT_GIFTABLE_BALANCE') {
    return { totalBalance: current ?? before.totalBalance, availablePoints: giftable ?? before.availablePoints }
  }
  if (error?.code === 'INSUFFICIENT_BALANCE') return { ...before, totalBalance: current ?? before.totalBalance }
  return before
}

/**
 * The balances after a purchase of `amount` points: the total grows; whether bought points may be given is the
 * service's to say, so the giftable part waits for the balance to be read again.
 */
export function afterPurchase(before: Balances, amount: number): Balances {
  return {
    totalBalance: known(before.totalBalance) ? before.totalBalance + amount : before.totalBalance,
    availablePoints: before.availablePoints,
  }
}

// --- whole-number fields --------------------------------------------------------------------------------

export interface KeyLike {
  key: string
  ctrlKey?: boolean
  metaKey?: boolean
  altKey?: boolean
}

/** A key that would type something other than a digit; shortcuts and keys with longer names pass. */
export function refusesKey(event: KeyLike): boolean {
  if (event.ctrlKey || event.metaKey || event.altKey) return false
  return [...event.key].length === 1 && !/^[0-9]$/.test(event.key)
}

/** Pasted text that is not digits only. */
export const refusesPaste = (text: string): boolean => !DIGITS.test(text)
