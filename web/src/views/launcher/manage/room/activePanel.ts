// The management panel of the room page open in this window. The feature registry is made once per window,
// while the panel's state belongs to the page (its lists, forms and tab survive closing the dialog): the
// registered body and opening reach the page's panel here, and do nothing while no page is open.
import { shallowRef } from 'vue'
import type { ManagePanel } from '../panel'

export const activeManagePanel = shallowRef<ManagePanel | null>(null)
