// Giving points to a registered name of the showcase, from one of the customer's own names: a visitor is asked
// to sign in first (the Customer Service tab opens on confirming); a customer with several names picks the
// sender; the gift dialog sends giftable points. An opening or a gift under way ignores further clicks.
import { ref, shallowRef } from 'vue'
import { isolate } from '@/shell/bidi'
import { invalidateApiCache } from '@/api'
import type { VipProfile } from '@/views/room/profiles/vipProfileView'
import { notifyFromText } from '../shared/notifyFromText'
import { openOnlineConfirm, type OnlineConfirmRequest } from '../shared/onlineConfirm'
import { translateOr } from '../shared/translateOr'
import { failureOf } from '../support/account/accountTexts'
import type { MyVipProfiles } from '../support/wallet/myVipProfiles'
import { storedCustomerId } from '../support/wallet/pointsHistory'
import { balancesOf, forgetCachedPoints, setBalances, type WalletAccount } from '../support/wallet/walletAccount'
import { balancesAfterSend } from '../support/wallet/walletRules'
import type { CelebrityDialog } from './celebrityDialog'
import { checkGift, giftRefusal } from './celebrityRules'
import type { CelebrityServices } from './celebrityServices'

export const DEFAULT_GIFT_AMOUNT = 100
/** The sender is asked for from this many own names; with fewer, the one there is sends. */
export const SENDER_CHOICE_FROM = 2

export interface CelebrityGiftDeps {
  services: CelebrityServices
  account: WalletAccount
  dialog: Pick<CelebrityDialog, 'selectedCelebrity' | 'closeCelebrityProfileModal'>
  vipProfiles: Pick<MyVipProfiles, 'loadMyVipProfiles'>
  /** Shows the launcher's Customer Service tab. */
  openCustomerService(): void
  confirm?: (request: OnlineConfirmRequest) => void
}

export function createCelebrityGift({
  services,
  account,
  dialog,
  vipProfiles,
  openCustomerService,
  confirm = openOnlineConfirm,
}: CelebrityGiftDeps) {
  const senderVipPickerOpen = ref(false)
  const senderChoices = shallowRef<readonly VipProfile[]>([])
  const selectedSenderVip = shallowRef<VipProfile | null>(null)
  const celebPointsModalOpen = ref(false)
  const celebPointsAmount = ref<string | number>(DEFAULT_GIFT_AMOUNT)
  const celebPointsMessage = ref('')
  const opening = ref(false)
  const sending = ref(false)

  function openGiftDialog(): void {
    celebPointsAmount.value = DEFAULT_GIFT_AMOUNT
    celebPointsMessage.value = ''
    celebPointsModalOpen.value = true
  }

  function closeCelebPointsModal(): void {
    celebPointsModalOpen.value = false
  }

  function closeSenderVipPicker(): void {
    senderVipPickerOpen.value = false
  }

  function askToSignIn(): void {
    const t = (name: string, fallback: string) => translateOr(`chat.celebrities.errors.${name}`, fallback)
    confirm({
      title: t('loginRequiredTitle', 'Login required'),
      message: t(
        'loginRequiredMessage',
        'You need to log in to your Customer Service account to send points. Open the Customer Service tab now?',
      ),
      onConfirm: () => {
        closeCelebPointsModal()
        closeSenderVipPicker()
        dialog.closeCelebrityProfileModal()
        openCustomerService()
      },
    })
  }

  async function openCelebPointsModal(): Promise<void> {
    const receiver = dialog.selectedCelebrity.value
    if (!receiver || opening.value) return
    if (!account.customerServiceLoggedIn.value) {
      askToSignIn()
      return
    }
    opening.value = true
    try {
      let profile: VipProfile
      try {
        profile = await services.getVipProfileById(receiver.id)
      } catch {
        notifyFromText('Error checking profile information. Please try again.')
        return
      }
      const customerId = storedCustomerId()
      if (customerId && profile?.user_id !== null && profile?.user_id !== undefined && String(profile.user_id) === customerId) {
        notifyFromText('You cannot send points to yourself.')
        return
      }
      const own = await vipProfiles.loadMyVipProfiles()
      if (own.length >= SENDER_CHOICE_FROM) {
        selectedSenderVip.value = null
        senderChoices.value = own
        senderVipPickerOpen.value = true
      } else {
        selectedSenderVip.value = own[0] ?? null
        openGiftDialog()
      }
    } finally {
      opening.value = false
    }
  }

  function chooseSenderVip(profile: VipProfile): void {
    selectedSenderVip.value = profile
    senderVipPickerOpen.value = false
    openGiftDialog()
  }

  async function sendPointsToCeleb(): Promise<void> {
    if (sending.value) return
    const receiver = dialog.selectedCelebrity.value
    const sender = selectedSenderVip.value
    const customerId = storedCustomerId()
    const check = checkGift(celebPointsAmount.value, {
      customerId,
      giftablePoints: account.customerData.value.giftablePoints,
      senderVipId: sender?.id ?? null,
      receiverVipId: receiver?.id ?? null,
    })
    if ('refusal' in check) {
      notifyFromText(check.refusal)
      return
    }
    const { amount } = check
    const note = celebPointsMessage.value.trim() === '' ? null : celebPointsMessage.value
    sending.value = true
    try {
      const answer = await services.transferToVip({
        senderVipId: sender!.id,
        receiverVipId: receiver!.id,
        amount,
        note,
      })
      forgetCachedPoints(customerId)
      // The name's supporters are read from its owner's history, which now holds the gift.
      const owner = receiver!.source.user_id
      if (owner !== null && owner !== undefined) invalidateApiCache(`/points/users/${encodeURIComponent(String(owner))}/history`)
      if (!account.customerServiceLoggedIn.value || storedCustomerId() !== customerId) return
      // The giftable balance falls by what was given; only the total is taken from the answer.
      setBalances(account, balancesAfterSend(balancesOf(account), amount, { newBalance: answer?.newBalance }))
      notifyFromText(
        translateOr('chat.alerts.pointsSentSuccess', 'Successfully sent {amount} points to {name}!', {
          amount,
          name: isolate(receiver!.name || 'VIP'),
        }),
      )
      closeCelebPointsModal()
    } catch (error) {
      if (!account.customerServiceLoggedIn.value) return
      const refusal = giftRefusal(balancesOf(account), failureOf(error))
      setBalances(account, refusal.balances)
      notifyFromText(refusal.text)
    } finally {
      sending.value = false
    }
  }

  return {
    senderVipPickerOpen,
    senderChoices,
    selectedSenderVip,
    celebPointsModalOpen,
    celebPointsAmount,
    celebPointsMessage,
    opening,
    sending,
    openCelebPointsModal,
    closeCelebPointsModal,
    chooseSenderVip,
    closeSenderVipPicker,
    sendPointsToCeleb,
    forget(): void {
      closeCelebPointsModal()
      closeSenderVipPicker()
      selectedSenderVip.value = null
    },
  }
}

export type CelebrityGift = ReturnType<typeof createCelebrityGift>
