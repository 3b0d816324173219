// The management panel of the room page open in this window. The feature registry is made once per window,
// while the panel's state belongs to the page (its lists, forms and tab survive closing the dialog): the page
// links itself here when it mounts, and the panel is made over it, with its code, the first time the dialog
// opens. Opening does nothing while no page is linked.
import { effectScope, shallowRef, type EffectScope } from 'vue'
import type { RoomPage } from '@/views/room/shell/roomPage'
import type { ManagePanel } from '../panel'

export const activeManagePanel = shallowRef<ManagePanel | null>(null)

interface PageLink {
  page: RoomPage
  /** Holds what the panel watches; stopped when the page goes. */
  scope: EffectScope
  panel: Promise<ManagePanel> | null
}

let linked: PageLink | null = null

/** Links the page that is mounting; the returned function unlinks it (and drops its panel). */
export function linkRoomPage(page: RoomPage): () => void {
  const link: PageLink = { page, scope: effectScope(true), panel: null }
  linked = link
  return () => {
    link.scope.stop()
    if (linked !== link) return
    linked = null
    activeManagePanel.value = null
  }
}

/** The dialog's opening: the page's panel (made and loaded the first time) back on its general tab, with fresh facts. */
export async function openRoomPanel(): Promise<void> {
  const link = linked
  if (!link) return
  if (!link.panel) {
    const making = import('./makeRoomPanel').then(({ makeRoomPanel }) => link.scope.run(() => makeRoomPanel(link.page))!)
    // A failed load is tried again at the next opening.
    making.catch(() => {
      if (link.panel === making) link.panel = null
    })
    link.panel = making
  }
  const panel = await link.panel
  if (linked !== link) return
  activeManagePanel.value = panel
  panel.openInRoom()
}
