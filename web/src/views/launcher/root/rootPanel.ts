// This window's root control panel: the session, the family, the event log and the live room over one set of
// REST calls, wired together. The panel's state lives here rather than in the tab's component, because its
// timers (the heartbeat, the online-users polling) keep running while another launcher tab is shown.
import { createEventLog } from './state/eventLog'
import { createLiveRoom, type LiveRoomOptions } from './state/liveRoom'
import { createRootFamily } from './state/rootFamily'
import { createRootSession, noLinks, type RootSessionOptions } from './state/rootSession'
import { restRootServices, type RootPanelServices } from './rootServices'

export interface RootPanelOptions extends Omit<RootSessionOptions, 'services' | 'links'>, LiveRoomOptions {
  services?: RootPanelServices
}

export function createRootPanel(options: RootPanelOptions = {}) {
  const services = options.services ?? restRootServices
  const links = noLinks()
  const session = createRootSession({ ...options, services, links })
  const family = createRootFamily(services, session)
  const eventLog = createEventLog(services, session)
  const live = createLiveRoom(services, session, options)
  Object.assign(links, {
    loadFamily: family.loadFamily,
    showRoomRoots: family.showRoomRoots,
    forgetFamily: () => {
      family.forgetFamily()
      eventLog.forget()
    },
    startPolling: live.startPolling,
    stopPolling: live.stopPolling,
    forgetLiveRoom: live.forget,
    loadRootBans: live.loadRootBans,
    loadEventLog: eventLog.loadEventLog,
  })
  return { services, session, family, eventLog, live }
}

export type RootPanelState = ReturnType<typeof createRootPanel>

let lobbyRoomName: () => string = () => ''

/** The launcher page tells the panel where the lobby's last chosen room is (see rootPageHooks). */
export function followLobbyRoom(read: () => string): void {
  lobbyRoomName = read
}

/** This window's root control panel. */
export const rootPanel: RootPanelState = createRootPanel({ lobbyRoomName: () => lobbyRoomName() })
