// The customer account's part of the launcher page, set up at the page's start: the session restored from local
// storage at once, the login form filled from the remembered logins once the lobby has painted and the vault
// has been read, the loads on entering the Customer Service tab, and the session-cleared listener from mount
// to teardown.
import { watch } from 'vue'
import { SESSION_CLEARED_EVENT } from '@/api/authSession'
import type { LauncherPageHooks } from '../page/launcherPage'
import { customerSavedLogins } from '../vault/savedAccountLogins'
import { customerAccount } from './account/customerStore'

const onSessionCleared = () => customerAccount.onSessionCleared()

export const customerPageHooks: LauncherPageHooks = {
  name: 'customer account',
  setup(page) {
    customerAccount.restoreCustomerSession()
    void page.lobbyPainted
      .then(() => customerSavedLogins.load())
      .then((list) => customerAccount.fillFromRemembered(list))
    // The hooks load as their own chunk: the user may already be on the tab.
    watch(
      page.activeTab,
      (tab) => {
        if (tab === 'support') customerAccount.onCustomerServiceEntered()
      },
      { immediate: true },
    )
  },
  mount() {
    window.addEventListener(SESSION_CLEARED_EVENT, onSessionCleared)
  },
  close() {
    window.removeEventListener(SESSION_CLEARED_EVENT, onSessionCleared)
  },
}
