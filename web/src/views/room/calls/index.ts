// Private calls as the room page takes them: `installRoomCalls` offers what the member menu, the staff tool
// bar, the floor controls, the sound preferences and the teardown call, and puts the call dialogs among the
// page's overlays.
import { installedPrivateCall, usePrivateCall } from '../media'
import { addRoomOverlay, registerRoomFeature } from '../roomFeatures'
import CallDialogs from './CallDialogs.vue'

export function installRoomCalls(): void {
  registerRoomFeature('calls', {
    isCallActive: () => usePrivateCall().activeCall.value !== null,
    isInCall: () => usePrivateCall().isInCall.value,
    requestCall: (clientId, name) => usePrivateCall().requestCall(clientId, name),
    setCallSoundPrefs: (prefs) => usePrivateCall().setCallSoundPrefs(prefs),
    // A window whose page never used the engine has nothing to leave.
    leaveRoom: () => installedPrivateCall()?.leaveRoom(),
  })
  addRoomOverlay(CallDialogs)
}
