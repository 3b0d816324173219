// The launcher's side of withdrawals: the home tab's "Withdraw Points" opens the dialog (only while signed
// in), and a request the service accepted reloads the summary, whose history read skips the cache so the
// withdrawal's row shows.
import { computed, defineAsyncComponent, ref } from 'vue'
import type { LauncherPageHooks } from '../../page/launcherPage'
import { customerAccount } from '../account/customerStore'
import { registerCustomerFeature } from '../customerFeatures'
import { storedCustomerId } from '../wallet/pointsHistory'
import { forgetCachedPoints } from '../wallet/walletAccount'

export interface WithdrawalAccount {
  customerServiceLoggedIn: Readonly<{ value: boolean }>
  customerData: Readonly<{ value: { totalPoints: number; giftablePoints: number | null } }>
  loadCustomerData(customerId: string): unknown
}

export function createWithdrawals(account: WithdrawalAccount) {
  const showWithdrawalModal = ref(false)

  /** What may be withdrawn: the giftable points (the total when the summary has none). */
  const availablePoints = computed(() => {
    const { giftablePoints, totalPoints } = account.customerData.value
    const n = giftablePoints ?? totalPoints
    return typeof n === 'number' && Number.isFinite(n) ? n : 0
  })

  function openWithdrawalModal(): void {
    if (account.customerServiceLoggedIn.value) showWithdrawalModal.value = true
  }

  function closeWithdrawalModal(): void {
    showWithdrawalModal.value = false
  }

  function onWithdrawalSubmitted(): void {
    const id = storedCustomerId()
    forgetCachedPoints(id)
    if (id) void account.loadCustomerData(id)
  }

  return { showWithdrawalModal, availablePoints, openWithdrawalModal, closeWithdrawalModal, onWithdrawalSubmitted }
}

export const withdrawals = createWithdrawals(customerAccount)

registerCustomerFeature({
  openWithdraw: () => withdrawals.openWithdrawalModal(),
  signOut: () => withdrawals.closeWithdrawalModal(),
  overlays: [defineAsyncComponent(() => import('./WithdrawalHost.vue'))],
})

/** Importing this registers withdrawals; it has no page-lifetime work of its own. */
export const withdrawalPageHooks: LauncherPageHooks = { name: 'withdrawals' }
