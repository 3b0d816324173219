// The profile dialog of the room page open in this window. The feature registry is made once per window,
// while the dialog belongs to the page: the registered operations reach it here, and do nothing without it.
import { shallowRef } from 'vue'
import type { ProfileDialog } from './useProfileDialog'

export const activeProfiles = shallowRef<ProfileDialog | null>(null)
