// Keeps the machine and its display awake while the user is in a room, through the desktop host. It is a
// best effort: outside the host there is nothing to ask, and a refusal must never disturb the room.
import { invoke, isDesktopHost } from '@/shell/host'

/** Asks the host to hold (true) or release (false) the system and the display; never rejects. */
export async function setKeepAwake(enabled: unknown): Promise<void> {
  if (!isDesktopHost()) return
  try {
    await invoke('set_keep_awake', { enabled: Boolean(enabled) })
  } catch {
    // Nothing is reported: the room works the same when the machine may sleep.
  }
}
