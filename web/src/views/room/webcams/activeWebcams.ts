// The webcam controls of the room page that is open, for the pieces that live outside the webcam windows
// (the footer's camera button, the member menu's "view webcam", the page's teardown). Null while no room
// page shows them.
import { shallowRef } from 'vue'
import type { CameraPanel } from './useCameraPanel'
import type { WebcamViewer } from './useWebcamViewer'

export interface WebcamControls {
  panel: CameraPanel
  viewer: WebcamViewer
}

export const activeWebcams = shallowRef<WebcamControls | null>(null)
