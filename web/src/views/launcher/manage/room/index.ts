// The management panel as the room page takes it: the body of the administration dialog that moderation opens,
// and the page's layer that holds the panel's state.
import { addRoomOverlay, registerRoomFeature } from '@/views/room/roomFeatures'
import { activeManagePanel } from './activePanel'
import ManagePanelLayer from './ManagePanelLayer.vue'
import RoomManageBody from './RoomManageBody.vue'

export function installRoomManagePanel(): void {
  registerRoomFeature('adminPanel', { Body: RoomManageBody, open: () => activeManagePanel.value?.openInRoom() })
  addRoomOverlay(ManagePanelLayer)
}
