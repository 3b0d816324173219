// The buy-points dialog, opened over the send-points dialog: a purchase for the user's VIP profile with the
// window's VIP token, given up after PURCHASE_TIMEOUT_MS. A purchase that ended without an answer may still
// have charged, so the balances are read again before Purchase can be pressed once more. One purchase at a
// time; a purchase given up by closing the dialogs no longer changes anything when it answers.
import { reactive } from 'vue'
import { endedWithoutAnswer, errorText } from '@/api/errorText'
import type { notify } from '@/shell/useNotifications'
import type { Translate } from '../chat/richText'
import { parseAmount } from './pointsRules'
import type { SendPoints } from './useSendPoints'

export const PURCHASE_TIMEOUT_MS = 15_000
export const DEFAULT_PURCHASE = 100

export const PAYMENT_METHODS = Object.freeze([
  { value: 'creditcard', labelKey: 'chat.room.sendPointsModal.creditCard' },
  { value: 'paypal', labelKey: 'chat.room.sendPointsModal.paypal' },
  { value: 'banktransfer', labelKey: 'chat.room.sendPointsModal.bankTransfer' },
])

export interface BuyPointsDeps {
  vipToken(): string | null
  recharge(token: string, purchase: { amount: number; paymentMethod: string }, options: { signal: AbortSignal }): Promise<unknown>
  send: Pick<SendPoints, 'sendPointsModal' | 'addPurchased' | 'reloadBalance'>
  notify: Pick<typeof notify, 'success'>
  t: Translate
}

export function createBuyPoints(deps: BuyPointsDeps) {
  const { send, notify, t } = deps
  const buyPointsModal = reactive({
    show: false,
    amount: DEFAULT_PURCHASE as string | number,
    paymentMethod: 'creditcard',
    submitting: false,
    error: '',
  })

  let generation = 0
  let inFlight: { controller: AbortController; timer: ReturnType<typeof setTimeout> } | null = null

  function stopTimer(): void {
    if (inFlight) clearTimeout(inFlight.timer)
    inFlight = null
  }

  function openBuyPointsModal(): void {
    if (buyPointsModal.submitting) return
    Object.assign(buyPointsModal, { show: true, amount: DEFAULT_PURCHASE, paymentMethod: 'creditcard', submitting: false, error: '' })
  }

  function closeBuyPointsModal(): void {
    if (!buyPointsModal.submitting) buyPointsModal.show = false
  }

  /** Closes the dialog whatever it is doing; a purchase in flight is no longer waited for. */
  function abandon(): void {
    generation += 1
    const running = inFlight
    stopTimer()
    running?.controller.abort()
    Object.assign(buyPointsModal, { show: false, submitting: false, error: '' })
  }

  async function submitBuyPoints(): Promise<void> {
    const m = buyPointsModal
    if (!m.show || m.submitting) return
    const parsed = parseAmount(m.amount)
    if ('refusal' in parsed) {
      m.error = t('chat.room.sendPointsModal.purchaseInvalidAmount')
      return
    }
    const token = deps.vipToken()
    if (!token) {
      m.error = t('chat.room.sendPointsModal.purchaseNoVip')
      return
    }
    const { amount } = parsed
    const opened = generation
    const controller = new AbortController()
    m.submitting = true
    m.error = ''
    inFlight = { controller, timer: setTimeout(() => controller.abort(), PURCHASE_TIMEOUT_MS) }
    try {
      await deps.recharge(token, { amount, paymentMethod: m.paymentMethod }, { signal: controller.signal })
      if (opened !== generation) return
      stopTimer()
      if (!m.show && !send.sendPointsModal.show) return
      send.addPurchased(amount)
      notify.success(t('chat.room.sendPointsModal.purchaseSuccess'), t('chat.room.sendPointsModal.purchaseSuccessBody', { amount }))
      m.show = false
      await send.reloadBalance()
    } catch (error) {
      if (opened !== generation) return
      stopTimer()
      if (endedWithoutAnswer(error)) await send.reloadBalance()
      if (opened !== generation || !m.show) return
      // The abort's own message says nothing to the user; a given-up purchase reads as a failed one.
      m.error = (!controller.signal.aborted && errorText(error)) || t('chat.room.sendPointsModal.purchaseFailed')
    } finally {
      if (opened === generation) m.submitting = false
    }
  }

  return { buyPointsModal, openBuyPointsModal, closeBuyPointsModal, submitBuyPoints, abandon }
}

export type BuyPoints = ReturnType<typeof createBuyPoints>
