// Points in the room: `installRoomPoints` offers the member menu's "Send points" and the closing of both
// points dialogs (on a kick or ban) to the page's feature registry, and places the dialogs among the page's
// overlays.
import { addRoomOverlay, registerRoomFeature } from '../roomFeatures'
import { activePoints } from './activePoints'
import PointsDialogs from './PointsDialogs.vue'

export function installRoomPoints(): void {
  registerRoomFeature('points', {
    openSendPoints: (row) => activePoints.value?.openSendPoints({ id: row.id, name: row.name, vipId: row.vipId }),
    closeDialogs: () => activePoints.value?.closeDialogs(),
  })
  addRoomOverlay(PointsDialogs)
}
