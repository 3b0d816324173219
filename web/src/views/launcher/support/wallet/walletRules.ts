// The points wallet's rules: how a transaction of the service becomes a row of the history, the badges of the
// transaction kinds, the amount a customer may send and what a refusal says, and what an accepted or refused
// transfer does to the balances. Pure functions, so each rule is a row of a table in the tests.
import { afterRefusal, parseAmount, type TransferError } from '@/views/room/points/pointsRules'
import { formatDate } from '../../shared/formatDate'
import { translateOr } from '../../shared/translateOr'
import { numberOr0 } from '../account/customerData'

/** One entry of a customer's points history, as the service answers it. */
export interface PointsTransaction {
  id: number | string
  name?: string | null
  /** Above 0 a credit, 0 or less a debit. */
  amount: number | string
  message?: string | null
  description?: string | null
  date?: string | null
  type?: string | null
}

export interface TxTypeStyle {
  key: string
  label: string
  /** Appended to "tx-type-badge--". */
  cls: string
}

export const TX_TYPE_STYLES: Readonly<Record<string, TxTypeStyle>> = Object.freeze({
  gift_sent: { key: 'chat.support.pointsHistory.txTypes.giftSent', label: 'Gift Sent', cls: 'gift-sent' },
  gift_received: { key: 'chat.support.pointsHistory.txTypes.giftReceived', label: 'Gift Received', cls: 'gift-received' },
  admin_adjust: { key: 'chat.support.pointsHistory.txTypes.systemAdjust', label: 'System Adjustment', cls: 'system' },
  purchase: { key: 'chat.support.pointsHistory.txTypes.servicePurchase', label: 'Service Purchase', cls: 'purchase' },
  recharge: { key: 'chat.support.pointsHistory.txTypes.pointsPurchase', label: 'Points Purchase', cls: 'purchase' },
  withdraw_request: { key: 'chat.support.pointsHistory.txTypes.withdrawRequest', label: 'Withdraw Points', cls: 'withdraw' },
  withdraw_refund: {
    key: 'chat.support.pointsHistory.txTypes.withdrawRefund',
    label: 'Refund after rejected withdraw',
    cls: 'withdraw-refund',
  },
})

/** The style of a kind; a kind the table does not know reads as an adjustment when credited, else a purchase. */
export function txTypeStyle(type: unknown, amount: number): TxTypeStyle {
  const known = typeof type === 'string' && Object.prototype.hasOwnProperty.call(TX_TYPE_STYLES, type)
  if (known) return TX_TYPE_STYLES[type as string]
  return amount > 0 ? TX_TYPE_STYLES.admin_adjust : TX_TYPE_STYLES.purchase
}

/** The service's transaction names that are shown in the user's language (matched trimmed and lower-cased). */
export const TX_NAME_KEYS: Readonly<Record<string, string>> = Object.freeze({
  'point withdraw': 'chat.support.pointsHistory.txTypes.withdrawRequest',
  'point withdraw refund': 'chat.support.pointsHistory.txTypes.withdrawRefund',
  'service purchase': 'chat.support.pointsHistory.txTypes.servicePurchase',
  system: 'chat.support.pointsHistory.txTypes.systemAdjust',
})

export function translateTxName(name: string): string {
  const key = TX_NAME_KEYS[name.trim().toLowerCase()]
  return key ? translateOr(key, name) : name
}

export interface PointsHistoryRow {
  id: string
  type: 'received' | 'sent'
  name: string
  points: number
  txTypeLabel: string
  txTypeClass: string
  message: string
  dateTime: string
}

const text = (value: unknown) => (typeof value === 'string' ? value : '')

/**
 * The labels and names a list of transactions shows, each looked up once for the whole list: a long history
 * must not pay a catalogue lookup per row.
 */
export function historyRowLookups() {
  const labels = new Map<TxTypeStyle, string>()
  const names = new Map<string, string>()
  return {
    label(style: TxTypeStyle): string {
      let found = labels.get(style)
      if (found === undefined) labels.set(style, (found = translateOr(style.key, style.label)))
      return found
    },
    name(raw: string): string {
      let found = names.get(raw)
      if (found === undefined) names.set(raw, (found = translateTxName(raw)))
      return found
    },
  }
}

export type HistoryRowLookups = ReturnType<typeof historyRowLookups>

export function toHistoryRow(tx: PointsTransaction, lookups: HistoryRowLookups = historyRowLookups()): PointsHistoryRow {
  const amount = numberOr0(tx.amount)
  const style = txTypeStyle(tx.type, amount)
  const name = text(tx.name) || (amount > 0 ? 'System' : 'Service Purchase')
  return {
    id: `TX${tx.id}`,
    type: amount > 0 ? 'received' : 'sent',
    name: lookups.name(name),
    points: Math.abs(amount),
    txTypeLabel: lookups.label(style),
    txTypeClass: style.cls,
    message: text(tx.message) || text(tx.description),
    dateTime: formatDate(tx.date),
  }
}

/** The rows of a history answer, in the order received. */
export function toHistoryRows(list: readonly PointsTransaction[]): PointsHistoryRow[] {
  const lookups = historyRowLookups()
  return list.map((tx) => toHistoryRow(tx, lookups))
}

const SHOWN_WORDS = 5

/** A message cut after its fifth word (words split at single spaces), "..." marking the cut. */
export function truncateMessage(message: unknown): string {
  const whole = text(message)
  const words = whole.split(' ')
  return words.length <= SHOWN_WORDS ? whole : `${words.slice(0, SHOWN_WORDS).join(' ')}...`
}

/** A typed points amount: a positive whole number, or 0 (which callers treat as invalid) for anything else. */
export function parsePointsAmount(value: unknown): number {
  const parsed = parseAmount(value)
  return 'amount' in parsed ? parsed.amount : 0
}

// --- sending points to a customer -------------------------------------------------------------------------

export interface WalletBalances {
  totalPoints: number
  giftablePoints: number
}

export type SendCheck = { amount: number } | { refusal: string }

/** The checks before a transfer, in their order: a verified recipient, a whole amount, within the giftable. */
export function checkSend(recipientFound: boolean, typed: unknown, giftablePoints: unknown): SendCheck {
  if (!recipientFound) {
    return { refusal: translateOr('chat.support.pointsHistory.errors.verifyFirst', 'Please verify the recipient first.') }
  }
  const amount = parsePointsAmount(typed)
  if (amount === 0) {
    return {
      refusal: translateOr('chat.support.pointsHistory.errors.invalidAmount', 'Please enter a whole number of points above 0.'),
    }
  }
  const giftable = numberOr0(giftablePoints)
  if (amount > giftable) return { refusal: insufficientGiftableText(giftable) }
  return { amount }
}

function insufficientGiftableText(giftable: unknown): string {
  return translateOr(
    'chat.support.pointsHistory.errors.insufficientGiftable',
    'You cannot send more than your giftable points. Giftable balance: {amount}',
    { amount: numberOr0(giftable) },
  )
}

export interface SendAnswer {
  newBalance?: unknown
  newGiftable?: unknown
}

/** The balances after a transfer the service accepted: its figures where it sent them, else lowered here. */
export function balancesAfterSend(before: WalletBalances, amount: number, answer: SendAnswer | null | undefined): WalletBalances {
  return {
    totalPoints: typeof answer?.newBalance === 'number' ? answer.newBalance : before.totalPoints - amount,
    giftablePoints:
      typeof answer?.newGiftable === 'number' ? answer.newGiftable : Math.max(0, before.giftablePoints - amount),
  }
}

/** What a refused transfer tells the user, and the balances corrected from the refusal's figures. */
export function sendRefusal(before: WalletBalances, failure: TransferError): { text: string; balances: WalletBalances } {
  const corrected = afterRefusal({ totalBalance: before.totalPoints, availablePoints: before.giftablePoints }, failure)
  const balances = { totalPoints: corrected.totalBalance ?? 0, giftablePoints: corrected.availablePoints ?? 0 }
  const key = (name: string, fallback: string) => translateOr(`chat.support.pointsHistory.errors.${name}`, fallback)
  switch (failure.code) {
    case 'SELF_TRANSFER':
    case 'SAME_ACCOUNT':
      return { balances, text: key('selfTransfer', 'You cannot send points to yourself.') }
    case 'INSUFFICIENT_GIFTABLE_BALANCE':
      return { balances, text: insufficientGiftableText(failure.giftablePoints) }
    case 'INSUFFICIENT_BALANCE':
      return { balances, text: key('notEnough', "You don't have enough points.") }
    case 'RECEIVER_NOT_FOUND':
      return { balances, text: key('receiverNotFound', 'Recipient not found.') }
    default:
      return { balances, text: key('generic', 'Error sending points. Please try again.') }
  }
}

/** The row a transfer adds at the top of the history before the service's list is read again. */
export function sentRow(recipient: string, amount: number, message: string, now: number): PointsHistoryRow {
  return {
    id: `TX-${now}`,
    type: 'sent',
    name: recipient,
    points: amount,
    txTypeLabel: '',
    txTypeClass: '',
    message: message || translateOr('chat.support.pointsHistory.noMessage', 'No message'),
    dateTime: formatDate(now),
  }
}

// --- adding points ------------------------------------------------------------------------------------------

export const PAYMENT_METHODS = Object.freeze([
  { value: 'creditcard', key: 'chat.support.addPoints.creditCard', label: 'Credit Card' },
  { value: 'paypal', key: 'chat.support.addPoints.paypal', label: 'PayPal' },
  { value: 'banktransfer', key: 'chat.support.addPoints.bankTransfer', label: 'Bank Transfer' },
] as const)

export type PaymentMethod = (typeof PAYMENT_METHODS)[number]['value']

export interface AddPointsBody {
  amount: number
  reason: string
  type: 'recharge'
  targetVipProfileId?: number
}

export function addPointsBody(amount: number, method: string, targetVipId: unknown): AddPointsBody {
  const body: AddPointsBody = { amount, reason: `Points purchase via ${method}`, type: 'recharge' }
  const target = targetVipId === '' || targetVipId === null || targetVipId === undefined ? NaN : Number(targetVipId)
  if (Number.isFinite(target)) body.targetVipProfileId = target
  return body
}

/** What a refused purchase says: the rate limit in the user's language, else the service's own sentence. */
export function addRefusalText(failure: { code?: unknown; message?: unknown }, status: number): string {
  if (failure.code === 'TOO_MANY_REQUESTS' || status === 429) {
    return translateOr('chat.alerts.tooManyRequests', 'Too many requests. Please wait a moment and try again.')
  }
  const message = typeof failure.message === 'string' ? failure.message.trim() : ''
  return message || translateOr('chat.alerts.purchaseFailed', 'Purchase failed. Please try again.')
}
