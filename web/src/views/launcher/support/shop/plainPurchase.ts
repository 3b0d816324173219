// An offer without a dialog of its own is bought as a plain deduction of its price, recorded at the top of the
// points history and filed as a completed support ticket. A purchase runs once at a time; when the deduction
// went through but its ticket could not be filed, the dialog closes with a notice saying so, so the points
// are never taken twice for one purchase.
import { computed, ref, shallowRef } from 'vue'
import { isolate } from '@/shell/bidi'
import { notify } from '@/shell/useNotifications'
import { formatDate } from '../../shared/formatDate'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { numberOr0 } from '../account/customerData'
import type { PointsHistory } from '../wallet/pointsHistory'
import { storedCustomerId } from '../wallet/pointsHistory'
import { forgetCachedPoints, type WalletAccount } from '../wallet/walletAccount'
import { translateTxName, TX_TYPE_STYLES } from '../wallet/walletRules'
import { balanceAfter, plainPurchaseReason, plainPurchaseTicket, type ServiceItem } from './shopRules'
import type { ShopServices } from './shopServices'

/** "Add More Points" opens the add-points dialog this long after the offer's dialog has closed. */
export const ADD_POINTS_AFTER_MS = 300

export interface PlainPurchaseDeps {
  services: ShopServices
  account: WalletAccount
  history: Pick<PointsHistory, 'prependRow' | 'loadPointsHistory'>
  openAddPoints: () => unknown
}

export function createPlainPurchase({ services, account, history, openAddPoints }: PlainPurchaseDeps) {
  const showBuyServiceModal = ref(false)
  const selectedService = shallowRef<ServiceItem | null>(null)
  const serviceAdditionalInfo = ref('')
  const purchasing = ref(false)
  const balanceAfterPurchase = computed(() =>
    selectedService.value
      ? balanceAfter(account.customerData.value.totalPoints, selectedService.value.price)
      : account.customerData.value.totalPoints,
  )

  function openBuyServiceModal(offer: ServiceItem): void {
    selectedService.value = offer
    serviceAdditionalInfo.value = ''
    showBuyServiceModal.value = true
  }

  function closeBuyServiceModal(): void {
    showBuyServiceModal.value = false
  }

  function handleAddMorePoints(): void {
    closeBuyServiceModal()
    setTimeout(() => void openAddPoints(), ADD_POINTS_AFTER_MS)
  }

  async function confirmBuyService(): Promise<void> {
    const offer = selectedService.value
    if (!offer || !showBuyServiceModal.value || purchasing.value) return
    const customerId = storedCustomerId()
    if (!customerId) {
      notifyFromText('You must be logged in to purchase a service')
      return
    }
    const name = typeof offer.name === 'string' ? offer.name : ''
    const price = numberOr0(offer.price)
    const info = serviceAdditionalInfo.value.trim() === '' ? '' : serviceAdditionalInfo.value
    const reason = plainPurchaseReason(name, info)
    purchasing.value = true
    try {
      let answer: { id?: unknown; date?: unknown }
      try {
        answer = await services.adjustPoints(customerId, { amount: -price, type: 'purchase', reason })
      } catch {
        notifyFromText('Error purchasing service. Please try again.')
        return
      }
      forgetCachedPoints(customerId)
      const sameCustomer = account.customerServiceLoggedIn.value && storedCustomerId() === customerId
      if (sameCustomer) {
        const data = account.customerData.value
        const totalPoints = data.totalPoints - price
        account.customerData.value = {
          ...data,
          totalPoints,
          giftablePoints: Math.max(0, Math.min(data.giftablePoints, totalPoints)),
          servicesPurchased: data.servicesPurchased + 1,
          pointsUsed: data.pointsUsed + price,
        }
        const style = TX_TYPE_STYLES.purchase
        history.prependRow({
          id: `TX${String(answer?.id ?? '')}`,
          type: 'sent',
          name: translateTxName('Service Purchase'),
          points: price,
          txTypeLabel: translateOr(style.key, style.label),
          txTypeClass: style.cls,
          message: reason,
          dateTime: formatDate(answer?.date),
        })
      }
      try {
        await services.createTicket({
          ...plainPurchaseTicket({ name, price }, info),
          username: account.customerName.value,
          userId: customerId,
        })
      } catch {
        closeBuyServiceModal()
        notify.error(
          translateOr('chat.notify.error', 'Error'),
          translateOr(
            'chat.support.buyService.recordFailed',
            'Your points were deducted, but the purchase could not be recorded. Please contact support.',
          ),
        )
        return
      }
      closeBuyServiceModal()
      notifyFromText(`Your purchase of "${isolate(name)}" has been completed successfully!`)
      if (sameCustomer) void history.loadPointsHistory(customerId)
    } finally {
      purchasing.value = false
    }
  }

  return {
    showBuyServiceModal,
    selectedService,
    serviceAdditionalInfo,
    balanceAfterPurchase,
    purchasing,
    openBuyServiceModal,
    closeBuyServiceModal,
    handleAddMorePoints,
    confirmBuyService,
    forget: closeBuyServiceModal,
  }
}

export type PlainPurchase = ReturnType<typeof createPlainPurchase>
