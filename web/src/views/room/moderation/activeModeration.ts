// The moderation of the room page open in this window. The feature registry is made once per window, while
// moderation's state belongs to the page: the tool bar, the submenu and the registered operations reach the
// page's moderation here, and do nothing while no page is open.
import { shallowRef } from 'vue'
import type { RoomModeration } from './useModeration'

export const activeModeration = shallowRef<RoomModeration | null>(null)
