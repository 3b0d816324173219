// Moderation as the room page takes it: `installRoomModeration` offers the staff tool bar, the administration
// submenu of the member menu, the room window's confirmation dialog and the password change to the page's
// feature registry, and puts moderation's layer (its state, socket handlers and dialogs) among the page's
// overlays.
import { registerRoomFeature, roomFeatures } from '../roomFeatures'
import { activeModeration } from './activeModeration'
import AdminSubmenu from './AdminSubmenu.vue'
import ModerationLayer from './ModerationLayer.vue'
import StaffTools from './StaffTools.vue'

export { hasPermission, type PermissionName, type Viewer } from './gates'
export { ACCOUNT_RANK, accountRank } from '../accountRank'
export { BAN_DURATIONS, banDurationSeconds } from '@/views/launcher/shared/banDurations'

export function installRoomModeration(): void {
  registerRoomFeature('moderation', {
    StaffTools,
    AdminSubmenu,
    confirm: (request) => activeModeration.value?.showConfirmationModal(request),
    openChangePassword: () => activeModeration.value?.openChangePasswordModal(),
    clearTextForAll: () => activeModeration.value?.clearTextForAll(),
  })
  if (!roomFeatures.overlays.includes(ModerationLayer)) roomFeatures.overlays = [...roomFeatures.overlays, ModerationLayer]
}
