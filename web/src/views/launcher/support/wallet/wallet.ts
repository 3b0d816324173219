// This window's points wallet: the history of the points-history tab, the send and add-points dialogs and the
// customer's own registered names, built over the customer account and registered with the customer area
// (its tab, loaders, the home tab's "Buy Points", the sign-out step and the dialogs).
import { defineAsyncComponent } from 'vue'
import type { LauncherPageHooks } from '../../page/launcherPage'
import { customerAccount } from '../account/customerStore'
import { customerFeatures, registerCustomerFeature, registerCustomerTab, type CustomerFeatures } from '../customerFeatures'
import { createAddPoints } from './addPoints'
import { createMyVipProfiles } from './myVipProfiles'
import { createPointsHistory } from './pointsHistory'
import { createSendPoints } from './sendPoints'
import type { WalletAccount } from './walletAccount'
import { restWalletServices, type WalletServices } from './walletServices'

export interface WalletOptions {
  services?: WalletServices
  account?: WalletAccount
  features?: Pick<CustomerFeatures, 'fetchCelebrities'>
  now?: () => number
}

export function createWallet({
  services = restWalletServices,
  account = customerAccount,
  features = customerFeatures,
  now = Date.now,
}: WalletOptions = {}) {
  const history = createPointsHistory(services)
  const vipProfiles = createMyVipProfiles(services)
  const send = createSendPoints({ services, account, history, now })
  const add = createAddPoints({ services, account, history, vipProfiles, features, now })
  return {
    history,
    vipProfiles,
    send,
    add,
    /** Sign-out: the lists, the open transaction, the page and the dialogs are forgotten. */
    forget(): void {
      history.forget()
      vipProfiles.forget()
      send.forget()
      add.forget()
    },
  }
}

export type Wallet = ReturnType<typeof createWallet>

export const wallet: Wallet = createWallet()

/** The customer's own registered names and their loader, shared with the showcase and the shop. */
export const myVipProfiles = wallet.vipProfiles.myVipProfiles
export const loadMyVipProfiles = wallet.vipProfiles.loadMyVipProfiles
export const openAddPointsModal = wallet.add.openAddPointsModal

registerCustomerTab('points-history', {
  panel: () => import('./PointsHistoryTab.vue'),
  load: () => wallet.history.loadPointsHistory(),
  pager: () => wallet.history.pager(),
})
registerCustomerFeature({
  loadPointsHistory: () => wallet.history.loadPointsHistory(),
  loadMyVipProfiles: () => wallet.vipProfiles.loadMyVipProfiles(),
  openAddPoints: () => wallet.add.openAddPointsModal(),
  signOut: () => wallet.forget(),
  overlays: [defineAsyncComponent(() => import('./WalletDialogs.vue'))],
})

/** Importing this registers the wallet; it has no page-lifetime work of its own. */
export const walletPageHooks: LauncherPageHooks = { name: 'points wallet' }
