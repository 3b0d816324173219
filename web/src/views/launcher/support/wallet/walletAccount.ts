// What the wallet, withdrawals and tickets read from and write to the customer account: the summary's
// balances, the customer's name and whether the area is signed in.
import type { Ref, ShallowRef } from 'vue'
import { invalidateApiCache } from '@/api'
import type { CustomerData } from '../account/customerData'
import type { WalletBalances } from './walletRules'

export interface WalletAccount {
  customerData: ShallowRef<CustomerData>
  customerName: Readonly<Ref<string>>
  customerServiceLoggedIn: Readonly<Ref<boolean>>
}

export function balancesOf(account: WalletAccount): WalletBalances {
  const { totalPoints, giftablePoints } = account.customerData.value
  return { totalPoints, giftablePoints }
}

export function setBalances(account: WalletAccount, balances: Partial<WalletBalances>): void {
  account.customerData.value = { ...account.customerData.value, ...balances }
}

/**
 * After points move, the cached reads that show them (the customer's history, the VIP profiles whose levels a
 * boost raises) are dropped, so the next read shows the service's figures and not the cache's.
 */
export function forgetCachedPoints(customerId: string | null): void {
  if (customerId) invalidateApiCache(`/points/users/${encodeURIComponent(customerId)}/history`)
  invalidateApiCache('/vip-profiles')
}
