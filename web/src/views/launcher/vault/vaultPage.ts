// The vault's part of the launcher page: the remembered room, root and customer logins are read once the lobby
// has painted its first lists, since opening the vault derives its key and the lobby should not wait for that.
import type { LauncherPageHooks } from '../page/launcherPage'
import { customerSavedLogins, rootSavedLogins } from './savedAccountLogins'
import { savedRoomLogins } from './savedRoomLogins'

export const vaultPageHooks: LauncherPageHooks = {
  name: 'saved logins',
  setup(page) {
    void page.lobbyPainted.then(() => {
      void savedRoomLogins.load()
      void rootSavedLogins.load()
      void customerSavedLogins.load()
    })
  },
}
