// VIP profiles in the room: `installRoomProfiles` offers the member menu's "View profile" and the Me menu's
// "My profile" to the page's feature registry and places the profile dialog among the page's overlays. The
// shared view (VipProfileView.vue with the helpers of vipProfileView) is what the launcher's showcase shows too;
// it is imported from its own file, so that a room window loads it only when a profile opens.
import { addRoomOverlay, registerRoomFeature } from '../roomFeatures'
import { activeProfiles } from './activeProfiles'
import ProfileDialog from './ProfileDialog.vue'

export * from './vipProfileView'

export function installRoomProfiles(): void {
  registerRoomFeature('profiles', {
    openProfile: (row) => activeProfiles.value?.openProfile({ id: row.id, name: row.name, vipId: row.vipId }),
    openMyProfile: () => activeProfiles.value?.openMyProfile(),
  })
  addRoomOverlay(ProfileDialog)
}
