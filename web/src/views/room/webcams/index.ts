// Room webcams as the room page takes them: `installRoomWebcams` offers the footer's camera button, the
// webcam windows (camera panel, viewer, screen picker) and what the member menu and the teardown call.
import { installedRoomWebcam } from '../media'
import { registerRoomFeature, roomFeatures } from '../roomFeatures'
import { activeWebcams } from './activeWebcams'
import CameraButton from './CameraButton.vue'
import WebcamWindows from './WebcamWindows.vue'

/** Offers the webcams to the room page. */
export function installRoomWebcams(): void {
  registerRoomFeature('webcams', {
    FooterButton: CameraButton,
    viewWebcam: (target) => activeWebcams.value?.viewer.openWebcamViewer({ clientId: target.clientId, name: target.name }),
    stopCamera: () => activeWebcams.value?.panel.stopCamera(),
    // A window whose page never used the engine has nothing to leave.
    leaveRoom: () => installedRoomWebcam()?.leaveRoom(),
  })
  if (!roomFeatures.overlays.includes(WebcamWindows)) roomFeatures.overlays = [...roomFeatures.overlays, WebcamWindows]
}
