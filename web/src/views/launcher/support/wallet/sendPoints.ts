// The send dialog of the points-history tab: find the recipient by earning ID, then send giftable points to
// that customer. A running verification or transfer ignores further clicks; the balances follow the service's
// answer (or its refusal's figures) and the transfer's row goes to the top of the history at once.
import { ref, shallowRef } from 'vue'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { failureOf, statusOf } from '../account/accountTexts'
import type { CustomerProfile } from '../account/customerData'
import { storedCustomerId, type PointsHistory } from './pointsHistory'
import { isolate } from '@/shell/bidi'
import { balancesOf, forgetCachedPoints, setBalances, type WalletAccount } from './walletAccount'
import { balancesAfterSend, checkSend, sendRefusal, sentRow } from './walletRules'
import type { WalletServices } from './walletServices'

export const DEFAULT_SEND_AMOUNT = 50

export interface SendPointsDeps {
  services: WalletServices
  account: WalletAccount
  history: Pick<PointsHistory, 'prependRow'>
  now?: () => number
}

export function createSendPoints({ services, account, history, now = Date.now }: SendPointsDeps) {
  const showSendPointsModal = ref(false)
  const pointsRecipient = ref('')
  const pointsToSend = ref<string | number>(DEFAULT_SEND_AMOUNT)
  const pointsMessage = ref('')
  const recipientFound = shallowRef<CustomerProfile | null>(null)
  const recipientError = ref<string | null>(null)
  const verifying = ref(false)
  const sending = ref(false)

  function resetFields(): void {
    pointsRecipient.value = ''
    pointsToSend.value = DEFAULT_SEND_AMOUNT
    pointsMessage.value = ''
    recipientFound.value = null
    recipientError.value = null
  }

  function openSendPointsModal(): void {
    resetFields()
    showSendPointsModal.value = true
  }

  function closeSendPointsModal(): void {
    showSendPointsModal.value = false
  }

  /** Typing another earning ID forgets the recipient found for the previous one. */
  function onRecipientInput(): void {
    recipientFound.value = null
    recipientError.value = null
  }

  async function verifyRecipient(): Promise<void> {
    if (verifying.value) return
    const earningId = pointsRecipient.value.trim()
    if (!earningId) {
      recipientFound.value = null
      recipientError.value = translateOr(
        'chat.support.pointsHistory.errorEarningIdRequired',
        'Please enter the Earning ID of the recipient.',
      )
      return
    }
    recipientError.value = null
    verifying.value = true
    try {
      const found = await services.findByEarningId(earningId)
      // The answer belongs to the ID that was asked about; one typed since asks again.
      if (pointsRecipient.value.trim() === earningId) recipientFound.value = found
    } catch (error) {
      recipientFound.value = null
      recipientError.value =
        statusOf(error) === 404
          ? translateOr('chat.support.pointsHistory.errorRecipientNotFound', 'Recipient not found. Check the Earning ID.')
          : translateOr('chat.support.pointsHistory.errorVerify', 'Could not verify the recipient. Try again.')
    } finally {
      verifying.value = false
    }
  }

  async function sendPoints(): Promise<void> {
    if (sending.value) return
    const recipient = recipientFound.value
    const check = checkSend(!!recipient, pointsToSend.value, account.customerData.value.giftablePoints)
    if ('refusal' in check) {
      notifyFromText(check.refusal)
      return
    }
    const { amount } = check
    const message = pointsMessage.value.trim() === '' ? '' : pointsMessage.value
    const name = typeof recipient?.username === 'string' ? recipient.username : ''
    const customerId = storedCustomerId()
    sending.value = true
    try {
      const answer = await services.transferToCustomer({
        receiverUserId: recipient?.id as number,
        amount,
        note: message || null,
      })
      forgetCachedPoints(customerId)
      if (!account.customerServiceLoggedIn.value || storedCustomerId() !== customerId) return
      setBalances(account, balancesAfterSend(balancesOf(account), amount, answer))
      history.prependRow(sentRow(name, amount, message, now()))
      showSendPointsModal.value = false
      notifyFromText(
        translateOr('chat.alerts.pointsSentSuccess', 'Successfully sent {amount} points to {name}!', {
          amount,
          name: isolate(String(name ?? '')),
        }),
      )
      resetFields()
    } catch (error) {
      if (!account.customerServiceLoggedIn.value) return
      const refusal = sendRefusal(balancesOf(account), failureOf(error))
      setBalances(account, refusal.balances)
      notifyFromText(refusal.text)
    } finally {
      sending.value = false
    }
  }

  return {
    showSendPointsModal,
    pointsRecipient,
    pointsToSend,
    pointsMessage,
    recipientFound,
    recipientError,
    verifying,
    sending,
    openSendPointsModal,
    closeSendPointsModal,
    onRecipientInput,
    verifyRecipient,
    sendPoints,
    forget: () => {
      showSendPointsModal.value = false
      resetFields()
    },
  }
}

export type SendPoints = ReturnType<typeof createSendPoints>
