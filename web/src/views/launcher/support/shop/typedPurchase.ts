// One of the five purchase dialogs with a form of its own (a room, a registered name, a VIP boost, clearing a
// name's bans, a root account): opened afresh for an offer, with the customer's rooms or banned names (or the
// lobby's countries) to choose from, checked in its order before anything is sent, and sent once at a time.
// A purchase still running when the dialog is closed completes: its balance and notice still count.
import { computed, reactive, ref, shallowRef } from 'vue'
import { notify } from '@/shell/useNotifications'
import { translateOr } from '../../shared/translateOr'
import { failureOf } from '../account/accountTexts'
import { storedCustomerId } from '../wallet/pointsHistory'
import { forgetCachedPoints, setBalances, type WalletAccount } from '../wallet/walletAccount'
import {
  balanceAfter,
  boostExpiryPreview,
  checkPurchase,
  emptyPurchaseForm,
  PURCHASE_SECTION,
  purchaseFailureText,
  purchaseLocale,
  type PurchaseForm,
  type PurchaseKind,
  type ServiceItem,
} from './shopRules'
import type { PurchaseAnswer, PurchaseChoice, ShopServices } from './shopServices'

export interface TypedPurchaseDeps {
  services: ShopServices
  account: WalletAccount
  /** Reads the customer's ticket history again (where the receipt or credentials arrive). */
  loadTicketHistory: () => unknown
  /** The web view's own language (not the application's locale). */
  language?: () => string
  today?: () => Date
}

const SUCCESS_TEXTS: Readonly<Record<PurchaseKind, string>> = Object.freeze({
  room: 'Purchase request submitted! Check your tickets for the access code once approved.',
  vipName: 'VIP name activated! See your ticket history for the credentials.',
  vipBoost: 'Your room is now VIP! See your ticket history for details.',
  unban: 'Bans cleared! See your ticket history for the receipt.',
  root: 'Root activated! See your ticket history for the credentials.',
})

/** The stored customer id as a number, or null. */
function customerNumber(): number | null {
  const id = Number(storedCustomerId() ?? NaN)
  return Number.isSafeInteger(id) && id > 0 ? id : null
}

const trim = (text: string) => text.trim()

export function createTypedPurchase(
  kind: PurchaseKind,
  { services, account, loadTicketHistory, language = () => navigator.language, today = () => new Date() }: TypedPurchaseDeps,
) {
  const show = ref(false)
  const service = shallowRef<ServiceItem | null>(null)
  const form = reactive<PurchaseForm>(emptyPurchaseForm())
  const showPassword = ref(false)
  /** The lobby's countries (room), the customer's rooms (boost, root) or banned names (unban). */
  const choices = shallowRef<readonly PurchaseChoice[]>([])
  const choicesLoading = ref(false)
  const error = ref('')
  const busy = ref(false)
  const balance = computed(() => balanceAfter(account.customerData.value.totalPoints, service.value?.price))
  const expiryPreview = computed(() => (form.choiceId === null || form.choiceId === '' ? '' : boostExpiryPreview(today(), service.value)))
  let opening = 0

  /** The list the dialog chooses from, read on every opening; none without a signed-in customer. */
  function choicesOf(customerId: number | null): Promise<PurchaseChoice[]> | null {
    if (kind === 'room') return services.getCountries()
    if (kind === 'vipName' || customerId === null) return null
    if (kind === 'unban') return services.listBannedVips(customerId)
    return services.listRoomsByCustomer(customerId, kind === 'vipBoost')
  }

  async function open(offer: ServiceItem): Promise<void> {
    const at = ++opening
    service.value = offer
    Object.assign(form, emptyPurchaseForm())
    showPassword.value = false
    error.value = ''
    choices.value = []
    show.value = true
    const customerId = customerNumber()
    const loading = choicesOf(customerId)
    if (!loading) {
      if (kind !== 'room' && kind !== 'vipName') error.value = translateOr(`${PURCHASE_SECTION[kind]}.errorAuth`, 'Please sign in again.')
      return
    }
    choicesLoading.value = true
    try {
      const list = await loading
      if (at === opening) choices.value = Object.freeze(list)
    } catch {
      if (at === opening) choices.value = []
    } finally {
      if (at === opening) choicesLoading.value = false
    }
  }

  function close(): void {
    show.value = false
  }

  function clearError(): void {
    error.value = ''
  }

  function send(offer: ServiceItem, customerId: number | null): Promise<PurchaseAnswer> {
    const userId = customerId as number
    const locale = purchaseLocale(language())
    const choiceId = Number(form.choiceId)
    switch (kind) {
      case 'room':
        return services.purchaseRoom(offer.id, {
          userId,
          roomName: trim(form.roomName),
          countryId: Number(form.countryId),
          owner: trim(form.owner),
          password: form.password,
          phone: trim(form.phone),
        })
      case 'vipName':
        return services.purchaseVipName(offer.id, {
          userId,
          vipName: trim(form.vipName),
          password: form.password,
          phone: trim(form.phone),
          locale,
        })
      case 'vipBoost':
        return services.purchaseVipBoost(offer.id, { userId, roomId: choiceId, locale })
      case 'unban':
        return services.purchaseUnban(offer.id, { userId, vipProfileId: choiceId, locale })
      case 'root':
        // The root account is bought for the room; the service knows the customer by the session.
        return services.purchaseRoot(offer.id, { roomId: choiceId, rootName: trim(form.rootName), password: form.password, locale })
    }
  }

  async function submit(): Promise<void> {
    const offer = service.value
    if (!offer || busy.value) return
    const customerId = customerNumber()
    const refusal = checkPurchase(kind, form, { customerId, balanceAfter: balance.value })
    if (refusal) {
      error.value = refusal
      return
    }
    const at = opening
    busy.value = true
    try {
      const answer = await send(offer, customerId)
      forgetCachedPoints(String(customerId))
      notify.success(
        translateOr('chat.notify.success', 'Success'),
        translateOr(`${PURCHASE_SECTION[kind]}.success`, SUCCESS_TEXTS[kind]),
      )
      if (typeof answer?.newBalance === 'number' && account.customerServiceLoggedIn.value && customerNumber() === customerId) {
        const total = answer.newBalance
        setBalances(account, { totalPoints: total, giftablePoints: Math.min(account.customerData.value.giftablePoints, total) })
      }
      void loadTicketHistory()
      if (at === opening) close()
    } catch (failure) {
      if (at === opening) error.value = purchaseFailureText(kind, failureOf(failure))
    } finally {
      busy.value = false
    }
  }

  return {
    kind,
    show,
    service,
    form,
    showPassword,
    choices,
    choicesLoading,
    error,
    busy,
    balanceAfter: balance,
    expiryPreview,
    open,
    close,
    clearError,
    submit,
  }
}

export type TypedPurchase = ReturnType<typeof createTypedPurchase>
