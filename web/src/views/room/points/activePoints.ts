// The points dialogs of the room page open in this window, reached by the page's feature registry (made once
// per window); without a page the registered operations do nothing.
import { shallowRef } from 'vue'
import type { SendTarget } from './useSendPoints'

export interface OpenPoints {
  openSendPoints(target: SendTarget): void
  closeDialogs(): void
}

export const activePoints = shallowRef<OpenPoints | null>(null)
