// The room page's management panel over the room window's host; loaded with the panel's code when the dialog
// first opens.
import { notify } from '@/shell/useNotifications'
import type { RoomPage } from '@/views/room/shell/roomPage'
import { createManagePanel, type ManagePanel } from '../panel'
import { createRoomHost } from '../roomHost'

/** Must run inside an effect scope that lives as long as the page (the host watches the store). */
export function makeRoomPanel(page: RoomPage): ManagePanel {
  const host = createRoomHost({
    store: page.chatRoom,
    currentUser: page.currentUser,
    features: page.features,
    t: (key, params, plural) => (plural === undefined ? page.t(key, params ?? {}) : page.t(key, params ?? {}, plural)),
    language: () => page.language.value,
    notify,
  })
  return createManagePanel(host)
}
