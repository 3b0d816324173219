// The add-points dialog, opened from the home tab's "Buy Points" and from the shop: an amount, a payment
// method and, for a customer with several registered names, the name whose level the purchase boosts. A
// running purchase ignores further clicks; the new row goes to the top of the history at once.
import { computed, ref } from 'vue'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { failureOf, statusOf } from '../account/accountTexts'
import { balancesOfPoints } from '../account/customerData'
import type { CustomerFeatures } from '../customerFeatures'
import type { MyVipProfiles } from './myVipProfiles'
import { storedCustomerId, type PointsHistory } from './pointsHistory'
import { isolate } from '@/shell/bidi'
import { forgetCachedPoints, setBalances, type WalletAccount } from './walletAccount'
import { formatDate } from '../../shared/formatDate'
import { addPointsBody, addRefusalText, parsePointsAmount, translateTxName, type PaymentMethod } from './walletRules'
import type { WalletServices } from './walletServices'

export const DEFAULT_ADD_AMOUNT = 100
/** The boost choice is offered only to a customer with at least this many registered names. */
export const BOOST_CHOICE_FROM = 2

export interface AddPointsDeps {
  services: WalletServices
  account: WalletAccount
  history: Pick<PointsHistory, 'prependRow'>
  vipProfiles: MyVipProfiles
  features: Pick<CustomerFeatures, 'fetchCelebrities'>
  now?: () => number
}

export function createAddPoints({ services, account, history, vipProfiles, features, now = Date.now }: AddPointsDeps) {
  const showAddPointsModal = ref(false)
  const pointsToAdd = ref<string | number>(DEFAULT_ADD_AMOUNT)
  const paymentMethod = ref<PaymentMethod>('creditcard')
  const addPointsTargetVipId = ref<string | number>('')
  const adding = ref(false)
  const offersBoost = computed(() => vipProfiles.myVipProfiles.value.length >= BOOST_CHOICE_FROM)

  function openAddPointsModal(): void {
    pointsToAdd.value = DEFAULT_ADD_AMOUNT
    paymentMethod.value = 'creditcard'
    addPointsTargetVipId.value = ''
    showAddPointsModal.value = true
    void vipProfiles.loadMyVipProfiles()
  }

  function closeAddPointsModal(): void {
    showAddPointsModal.value = false
  }

  /** The service's balances after a purchase; a failed read keeps the figures shown. */
  async function rereadBalances(customerId: string): Promise<void> {
    try {
      const points = await services.getUserPoints(customerId)
      if (account.customerServiceLoggedIn.value && storedCustomerId() === customerId) setBalances(account, balancesOfPoints(points))
    } catch {
      // The figures shown stay until the summary is next read.
    }
  }

  async function addPoints(): Promise<void> {
    if (adding.value) return
    const amount = parsePointsAmount(pointsToAdd.value)
    if (amount === 0) {
      notifyFromText('Please enter a valid amount of points')
      return
    }
    const customerId = storedCustomerId()
    if (!customerId) {
      notifyFromText('You must be logged in to add points')
      return
    }
    const method = paymentMethod.value
    // A boost target is sent only while the choice is offered.
    const body = addPointsBody(amount, method, offersBoost.value ? addPointsTargetVipId.value : '')
    adding.value = true
    try {
      const answer = await services.adjustPoints(customerId, body)
      forgetCachedPoints(customerId)
      if (!account.customerServiceLoggedIn.value || storedCustomerId() !== customerId) return
      // The total grows at once; which of the bought points may be given or withdrawn is the service's to
      // say, so the giftable balance is read again rather than raised here.
      setBalances(account, { totalPoints: account.customerData.value.totalPoints + amount })
      void rereadBalances(customerId)
      const id = answer?.id
      history.prependRow({
        id: typeof id === 'number' || (typeof id === 'string' && id !== '') ? `TX${id}` : `TX-${now()}`,
        type: 'received',
        name: translateTxName('System'),
        points: amount,
        txTypeLabel: '',
        txTypeClass: '',
        message: body.reason,
        dateTime: formatDate(now()),
      })
      showAddPointsModal.value = false
      notifyFromText(
        translateOr('chat.alerts.purchaseSuccess', 'Successfully purchased {amount} points using {method}!', {
          amount,
          method: isolate(String(method ?? '')),
        }),
      )
      // A boost changes levels: the own names and the showcase are read again.
      void vipProfiles.loadMyVipProfiles()
      void features.fetchCelebrities?.()
    } catch (error) {
      notifyFromText(addRefusalText(failureOf(error), statusOf(error)))
    } finally {
      adding.value = false
    }
  }

  return {
    showAddPointsModal,
    pointsToAdd,
    paymentMethod,
    addPointsTargetVipId,
    adding,
    offersBoost,
    openAddPointsModal,
    closeAddPointsModal,
    addPoints,
    forget: () => {
      showAddPointsModal.value = false
    },
  }
}

export type AddPoints = ReturnType<typeof createAddPoints>
