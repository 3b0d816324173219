// The root control panel's part of the launcher page: a signed-in root is restored while the page is set up
// (its heartbeat starts then, whichever tab shows), the form is filled from the remembered logins once the vault
// has been read, the home count follows the lobby's occupancy, and no timer of the panel outlives the page.
import { SOCKET_EVENTS, useSocketEvent } from '@/realtime'
import type { LauncherPageHooks } from '../page/launcherPage'
import { rootSavedLogins } from '../vault/savedAccountLogins'
import { followLobbyRoom, rootPanel } from './rootPanel'

export const rootPageHooks: LauncherPageHooks = {
  name: 'root control panel',
  setup(page) {
    followLobbyRoom(() => page.selectedRoom.value?.name ?? '')
    rootPanel.session.restoreRootSession()
    void page.lobbyPainted
      .then(() => rootSavedLogins.load())
      .then((list) => rootPanel.session.fillFromRemembered(list))
    useSocketEvent<{ roomId?: unknown; userCount?: unknown }>(SOCKET_EVENTS.LOBBY_OCCUPANCY, (event) =>
      rootPanel.session.applyOccupancy(event),
    )
  },
  close() {
    rootPanel.session.stopTimers()
    rootPanel.live.stopPolling()
  },
}
