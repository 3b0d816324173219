// The features that take part in the launcher page's set-up, mount and teardown (see launcherPage.ts). A
// feature adds the loader of its hooks here when it lands; the order is the order they run in. Each loads as
// its own chunk once the lobby has painted, so none of it weighs on the launcher's start; only the hooks that
// restore what the page shows from the first moment start at once.
import type { LauncherPageHooksLoader } from './launcherPage'

/** Hooks set up at once: the customer's signed-in state is local storage and shows from the start. */
export const LAUNCHER_START_HOOKS: readonly LauncherPageHooksLoader[] = Object.freeze([
  () => import('../support/customerPage').then((m) => m.customerPageHooks),
])

export const LAUNCHER_PAGE_HOOKS: readonly LauncherPageHooksLoader[] = Object.freeze([
  () => import('../vault/vaultPage').then((m) => m.vaultPageHooks),
  () => import('../root/rootPage').then((m) => m.rootPageHooks),
  () => import('../support/wallet/wallet').then((m) => m.walletPageHooks),
  () => import('../support/withdrawals/withdrawals').then((m) => m.withdrawalPageHooks),
  () => import('../support/tickets/tickets').then((m) => m.ticketPageHooks),
  () => import('../support/shop/shop').then((m) => m.shopPageHooks),
  () => import('../support/names/names').then((m) => m.namePageHooks),
  () => import('../celebrities/celebrities').then((m) => m.celebrityPageHooks),
])
