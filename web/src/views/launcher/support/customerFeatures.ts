// Where the account features that come later (wallet, withdrawals, tickets, shop, registered names, the
// celebrities showcase) plug into the customer area. Each registers what it offers here once, at import (its
// module is listed among the launcher page's hooks); until it does, its tab is absent from the area's bar, its
// loader is skipped and its buttons are not shown. The registry is reactive, so a late registration shows at once.
import { defineAsyncComponent, shallowReactive, type Component } from 'vue'

export type CustomerTabId =
  | 'home'
  | 'open-ticket'
  | 'buy-service'
  | 'ticket-history'
  | 'points-history'
  | 'customer-profile'
  | 'added-services'
  | 'change-password'

export interface CustomerTab {
  id: CustomerTabId
  /** Catalogue key and English fallback of the label. */
  key: string
  label: string
}

/** The area's tabs, in the order of the bar. */
export const CUSTOMER_SERVICE_TABS: readonly CustomerTab[] = Object.freeze([
  { id: 'home', key: 'chat.supportTabs.home', label: 'Home' },
  { id: 'open-ticket', key: 'chat.supportTabs.supportTickets', label: 'Support Tickets' },
  { id: 'buy-service', key: 'chat.supportTabs.buyService', label: 'Buy Service' },
  { id: 'ticket-history', key: 'chat.supportTabs.ticketHistory', label: 'Ticket History' },
  { id: 'points-history', key: 'chat.supportTabs.managePoints', label: 'Points History' },
  { id: 'customer-profile', key: 'chat.supportTabs.profile', label: 'Registered Names' },
  { id: 'added-services', key: 'chat.supportTabs.addedServices', label: 'Added Services' },
  { id: 'change-password', key: 'chat.supportTabs.changePassword', label: 'Change Password' },
])

/** A list's pages, for the pager bar anchored under the tab. */
export interface CustomerTabPager {
  page: number
  total: number
  go(page: number): void
}

export interface CustomerTabFeature {
  /** The tab's content, loaded the first time the tab shows. */
  panel: () => Promise<Component>
  /** Runs when the tab is chosen or becomes current (only while signed in with a stored customer id). */
  load?: () => unknown
  /** The red count on the tab (unread tickets); nothing shows at 0. */
  badge?: () => number
  /** The pager bar under the tab; none when null or one page. */
  pager?: () => CustomerTabPager | null
}

export interface CustomerFeatures {
  tabs: Partial<Record<Exclude<CustomerTabId, 'home' | 'change-password'>, CustomerTabFeature>>
  /** Loaders the account runs when its summary loads or the Customer Service tab is entered. */
  loadTicketTypes?: () => unknown
  loadTicketHistory?: () => unknown
  loadPointsHistory?: () => unknown
  loadAvailableServices?: () => unknown
  loadMyVipProfiles?: () => unknown
  fetchCelebrities?: () => unknown
  /** The home tab's "Buy Points" and "Withdraw Points" buttons. */
  openAddPoints?: () => unknown
  openWithdraw?: () => unknown
  /** At sign-out each feature forgets its lists, selections and pages. */
  signOut: Array<() => void>
  /** Dialogs of the features, placed in the Customer Service panel. */
  overlays: Component[]
}

export const customerFeatures: CustomerFeatures = shallowReactive<CustomerFeatures>({
  tabs: shallowReactive<CustomerFeatures['tabs']>({}),
  signOut: [],
  overlays: [],
})

type Loaders = Omit<CustomerFeatures, 'tabs' | 'signOut' | 'overlays'>

/** Registers a feature's tab (its panel is loaded lazily). */
export function registerCustomerTab(id: keyof CustomerFeatures['tabs'], feature: CustomerTabFeature): void {
  customerFeatures.tabs[id] = feature
}

/** Registers loaders, buttons, a sign-out step and dialogs; a second registration of a name replaces the first. */
export function registerCustomerFeature(
  feature: Partial<Loaders> & { signOut?: () => void; overlays?: Component[] },
): void {
  const { signOut, overlays, ...named } = feature
  Object.assign(customerFeatures, named)
  if (signOut) customerFeatures.signOut.push(signOut)
  if (overlays?.length) customerFeatures.overlays = [...customerFeatures.overlays, ...overlays]
}

const panels = new Map<CustomerTabId, Component>()

/** The async component of a registered tab's panel (one per tab, so its loaded state is kept). */
export function customerTabPanel(id: CustomerTabId): Component | null {
  if (id === 'home' || id === 'change-password') return null
  const feature = customerFeatures.tabs[id]
  if (!feature) return null
  let panel = panels.get(id)
  if (!panel) {
    panel = defineAsyncComponent(feature.panel)
    panels.set(id, panel)
  }
  return panel
}

/** The tabs the bar shows: home, change-password and every registered one, in the bar's order. */
export function shownCustomerTabs(): CustomerTab[] {
  return CUSTOMER_SERVICE_TABS.filter(
    (tab) => tab.id === 'home' || tab.id === 'change-password' || tab.id in customerFeatures.tabs,
  )
}
