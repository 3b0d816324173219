// In a plain browser the room runs in the launcher's own window; when it was left because the connection
// dropped, the room page leaves a flag in this window's session storage and the launcher says why.
import { notify } from '@/shell/useNotifications'
import { translateOr } from './translateOr'

export const CONNECTION_LOST_STORAGE_KEY = 'korvex.connectionLost'

/** Shows the notice once when the flag is set, and removes the flag. */
export function showConnectionLostNotice(storage: Storage = sessionStorage): boolean {
  try {
    if (storage.getItem(CONNECTION_LOST_STORAGE_KEY) !== '1') return false
    storage.removeItem(CONNECTION_LOST_STORAGE_KEY)
  } catch {
    return false
  }
  notify.warning(
    translateOr('chat.connection.leftRoomTitle', 'You left the room'),
    translateOr('chat.connection.leftRoomMessage', 'You were removed from the room because the connection dropped'),
  )
  return true
}
