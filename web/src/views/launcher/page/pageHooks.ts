// The features that take part in the launcher page's set-up, mount and teardown (see launcherPage.ts). A
// feature adds its hooks here when it lands; the order is the order they run in.
import { rootPageHooks } from '../root/rootPage'
import { celebrityPageHooks } from '../celebrities/celebrities'
import { customerPageHooks } from '../support/customerPage'
import { namePageHooks } from '../support/names/names'
import { shopPageHooks } from '../support/shop/shop'
import { ticketPageHooks } from '../support/tickets/tickets'
import { walletPageHooks } from '../support/wallet/wallet'
import { withdrawalPageHooks } from '../support/withdrawals/withdrawals'
import { vaultPageHooks } from '../vault/vaultPage'
import type { LauncherPageHooks } from './launcherPage'

export const LAUNCHER_PAGE_HOOKS: readonly LauncherPageHooks[] = Object.freeze([
  vaultPageHooks,
  rootPageHooks,
  customerPageHooks,
  walletPageHooks,
  withdrawalPageHooks,
  ticketPageHooks,
  shopPageHooks,
  namePageHooks,
  celebrityPageHooks,
])
