// The features that take part in the launcher page's set-up, mount and teardown (see launcherPage.ts). A
// feature adds the loader of its hooks here when it lands; the order is the order they run in. Each loads as
// its own chunk once the lobby has painted, so none of it weighs on the launcher's start; only the hooks that
// restore what the page shows from the first moment start at once.
import { readStorage, STORAGE_KEYS } from '@/api/authSession'
import type { LauncherPageHooksLoader } from './launcherPage'

const customerHooks: LauncherPageHooksLoader = () => import('../support/customerPage').then((m) => m.customerPageHooks)

const LATER_FEATURE_HOOKS: readonly LauncherPageHooksLoader[] = Object.freeze([
  () => import('../vault/vaultPage').then((m) => m.vaultPageHooks),
  () => import('../root/rootPage').then((m) => m.rootPageHooks),
  () => import('../support/wallet/wallet').then((m) => m.walletPageHooks),
  () => import('../support/withdrawals/withdrawals').then((m) => m.withdrawalPageHooks),
  () => import('../support/tickets/tickets').then((m) => m.ticketPageHooks),
  () => import('../support/shop/shop').then((m) => m.shopPageHooks),
  () => import('../support/names/names').then((m) => m.namePageHooks),
  () => import('../celebrities/celebrities').then((m) => m.celebrityPageHooks),
])

export interface LauncherHookGroups {
  /** Set up at once. */
  atStart: readonly LauncherPageHooksLoader[]
  /** Loaded and set up once the lobby has painted. */
  afterPaint: readonly LauncherPageHooksLoader[]
}

/**
 * The hooks of a launcher page starting now. A customer session kept in local storage is restored at once, so
 * the account shows signed in from the first moment; without one the account's code has nothing to show yet
 * and loads with the other features, after the lobby's first rows. Decided once per page: a sign-in in
 * between must not move the hooks from one group to the other.
 */
export function launcherHookGroups(): LauncherHookGroups {
  const signedIn = readStorage(STORAGE_KEYS.customerServiceLoggedIn) === 'true'
  return signedIn
    ? { atStart: [customerHooks], afterPaint: LATER_FEATURE_HOOKS }
    : { atStart: [], afterPaint: [customerHooks, ...LATER_FEATURE_HOOKS] }
}
