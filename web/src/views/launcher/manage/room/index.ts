// The management panel as the room page takes it: the body of the administration dialog that moderation opens,
// and the page's link that the panel is made over. The panel's code loads when the dialog first opens.
import { addRoomOverlay, registerRoomFeature } from '@/views/room/roomFeatures'
import { openRoomPanel } from './activePanel'
import ManagePanelLayer from './ManagePanelLayer.vue'
import RoomManageBody from './RoomManageBody.vue'

export function installRoomManagePanel(): void {
  registerRoomFeature('adminPanel', { Body: RoomManageBody, open: () => void openRoomPanel() })
  addRoomOverlay(ManagePanelLayer)
}
