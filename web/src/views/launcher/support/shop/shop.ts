// This window's service shop: the offers of the buy-service tab, the dialog each offer opens (five with a
// form of their own, the rest a plain deduction), and the added-services tab with its access codes, built over
// the customer account and the points wallet and registered with the customer area.
import { defineAsyncComponent, ref, shallowRef } from 'vue'
import type { LauncherPageHooks } from '../../page/launcherPage'
import { customerAccount } from '../account/customerStore'
import { customerFeatures, registerCustomerFeature, registerCustomerTab, type CustomerFeatures } from '../customerFeatures'
import { wallet } from '../wallet/wallet'
import type { PointsHistory } from '../wallet/pointsHistory'
import type { WalletAccount } from '../wallet/walletAccount'
import { createPlainPurchase } from './plainPurchase'
import { createPurchasedItems } from './purchasedItems'
import { dialogOf, type PurchaseKind, type ServiceItem } from './shopRules'
import { restShopServices, type ShopServices } from './shopServices'
import { createTypedPurchase, type TypedPurchase } from './typedPurchase'

export interface ShopOptions {
  services?: ShopServices
  account?: WalletAccount
  history?: Pick<PointsHistory, 'prependRow' | 'loadPointsHistory'>
  features?: Pick<CustomerFeatures, 'loadTicketHistory' | 'openAddPoints'>
  language?: () => string
  today?: () => Date
  copyText?: (text: string) => Promise<boolean>
}

export function createShop({
  services = restShopServices,
  account = customerAccount,
  history = wallet.history,
  features = customerFeatures,
  language,
  today,
  copyText,
}: ShopOptions = {}) {
  const availableServices = shallowRef<readonly ServiceItem[]>([])
  const loadingServices = ref(false)

  /** Reads the offers again; a failure keeps those shown. */
  async function loadAvailableServices(): Promise<void> {
    loadingServices.value = true
    try {
      availableServices.value = Object.freeze(await services.getActiveServices())
    } catch {
      // The previous offers stay.
    } finally {
      loadingServices.value = false
    }
  }

  const typedDeps = { services, account, loadTicketHistory: () => features.loadTicketHistory?.(), language, today }
  const typed: Record<PurchaseKind, TypedPurchase> = {
    room: createTypedPurchase('room', typedDeps),
    vipName: createTypedPurchase('vipName', typedDeps),
    vipBoost: createTypedPurchase('vipBoost', typedDeps),
    unban: createTypedPurchase('unban', typedDeps),
    root: createTypedPurchase('root', typedDeps),
  }
  const plain = createPlainPurchase({ services, account, history, openAddPoints: () => features.openAddPoints?.() })
  const purchased = createPurchasedItems({ services, copyText })

  /** The Buy button of an offer: the dialog of its type, or the plain one. */
  function openBuyServiceModal(offer: ServiceItem): void {
    const dialog = dialogOf(offer)
    if (dialog === 'plain') plain.openBuyServiceModal(offer)
    else void typed[dialog].open(offer)
  }

  return {
    availableServices,
    loadingServices,
    loadAvailableServices,
    openBuyServiceModal,
    typed,
    plain,
    purchased,
    submitBuyRoom: typed.room.submit,
    submitBuyVipName: typed.vipName.submit,
    submitBuyVipBoost: typed.vipBoost.submit,
    submitBuyUnban: typed.unban.submit,
    submitBuyRoot: typed.root.submit,
    closeBuyRoomModal: typed.room.close,
    closeBuyVipNameModal: typed.vipName.close,
    closeBuyVipBoostModal: typed.vipBoost.close,
    closeBuyUnbanModal: typed.unban.close,
    closeBuyRootModal: typed.root.close,
    forget(): void {
      plain.forget()
      for (const dialog of Object.values(typed)) dialog.close()
      purchased.forget()
    },
  }
}

export type Shop = ReturnType<typeof createShop>

export const shop: Shop = createShop()

registerCustomerTab('buy-service', {
  panel: () => import('./BuyServiceTab.vue'),
  load: () => shop.loadAvailableServices(),
})
registerCustomerTab('added-services', {
  panel: () => import('./AddedServicesTab.vue'),
  load: () => shop.purchased.loadAddedServices(),
  pager: () => shop.purchased.pager(),
})
registerCustomerFeature({
  loadAvailableServices: () => shop.loadAvailableServices(),
  signOut: () => shop.forget(),
  overlays: [defineAsyncComponent(() => import('./ShopDialogs.vue'))],
})

/** Importing this registers the shop; it has no page-lifetime work of its own. */
export const shopPageHooks: LauncherPageHooks = { name: 'service shop' }
