// This window's celebrities showcase: the list of registered names with its order, tiers and search, the
// profile dialog with its like, and the gift of points to a name. The list is read when the page mounts,
// whenever the Famous tab is chosen and, through the customer area's registry, when a signed-in customer
// enters the Customer Service tab or buys points. The page lends it the search text and the way to another tab.
import { shallowRef, watch } from 'vue'
import type { LauncherPageContext, LauncherPageHooks } from '../page/launcherPage'
import { customerAccount } from '../support/account/customerStore'
import { registerCustomerFeature } from '../support/customerFeatures'
import { wallet } from '../support/wallet/wallet'
import type { MyVipProfiles } from '../support/wallet/myVipProfiles'
import type { WalletAccount } from '../support/wallet/walletAccount'
import { createCelebrityDialog } from './celebrityDialog'
import { createCelebrityGift } from './celebrityGift'
import { createCelebrityList } from './celebrityList'
import { restCelebrityServices, type CelebrityServices } from './celebrityServices'

export type CelebrityPage = Pick<LauncherPageContext, 'searchQuery' | 'setActiveTab'>

export interface CelebritiesOptions {
  services?: CelebrityServices
  account?: WalletAccount
  vipProfiles?: Pick<MyVipProfiles, 'loadMyVipProfiles'>
  wait?: (ms: number) => Promise<void>
}

export function createCelebrities({
  services = restCelebrityServices,
  account = customerAccount,
  vipProfiles = wallet.vipProfiles,
  wait,
}: CelebritiesOptions = {}) {
  const page = shallowRef<CelebrityPage | null>(null)
  const list = createCelebrityList(services, () => page.value?.searchQuery.value)
  const dialog = createCelebrityDialog({ services, list, wait })
  const gift = createCelebrityGift({
    services,
    account,
    dialog,
    vipProfiles,
    openCustomerService: () => page.value?.setActiveTab('support'),
  })
  return {
    list,
    dialog,
    gift,
    /** The launcher page the showcase is shown in (its search box and tabs). */
    attachPage(context: CelebrityPage | null): void {
      page.value = context
    },
    /** The Famous tab left: its dialogs close with it. */
    closeDialogs(): void {
      gift.forget()
      dialog.closeCelebrityProfileModal()
    },
  }
}

export type Celebrities = ReturnType<typeof createCelebrities>

export const celebrities: Celebrities = createCelebrities()

registerCustomerFeature({
  fetchCelebrities: () => celebrities.list.fetchCelebrities(),
  signOut: () => celebrities.gift.forget(),
})

export const celebrityPageHooks: LauncherPageHooks = {
  name: 'celebrities',
  setup(context) {
    celebrities.attachPage(context)
    watch(context.activeTab, (tab) => {
      if (tab === 'celebrities') void celebrities.list.fetchCelebrities()
    })
  },
  mount() {
    void celebrities.list.fetchCelebrities()
  },
  close() {
    celebrities.attachPage(null)
  },
}
