// Each room the user enters opens in a window of its own. The limits (two room windows, one per room) are
// checked here against the windows the host reports, and this window remembers the room it knows of, so
// the launcher can tell the user which room is already open.
import { isolate } from './bidi'
import { allWindows, createWebviewWindow, isDesktopHost, type HostWindow } from './host'
import { roomWindowUrl, type JoinPayload } from './joinPayload'

export const ROOM_WINDOW_PREFIX = 'room-'
export const MAX_ROOM_WINDOWS = 2

export interface RoomWindowEntry {
  window: HostWindow
  label: string
  /** null when the label carries no room id. */
  roomId: number | null
}

/** What this window remembers of the active room; a room found by `hasOpenRoomWindow` has no user name. */
export interface ActiveRoomMeta {
  roomId: number | null
  username?: string | null
}

/** "room-<room id>-<milliseconds now>-<0..999>"; the host lets only windows labelled "room-…" call it. */
export function roomWindowLabel(roomId: number, now = Date.now(), random = Math.floor(Math.random() * 1000)): string {
  return [`${ROOM_WINDOW_PREFIX}${roomId}`, now, random].join('-')
}

export function roomIdFromLabel(label: string): number | null {
  const id = Number(label.split('-')[1])
  return Number.isFinite(id) && id > 0 ? id : null
}

/** The open room windows in the host's order; empty outside the host or when the host cannot say. */
export async function listRoomWindows(): Promise<RoomWindowEntry[]> {
  if (!isDesktopHost()) return []
  try {
    const windows = await allWindows()
    return windows
      .filter((w) => w.label.startsWith(ROOM_WINDOW_PREFIX))
      .map((w) => ({ window: w, label: w.label, roomId: roomIdFromLabel(w.label) }))
  } catch {
    return []
  }
}

let activeLabel: string | null = null
let activeMeta: ActiveRoomMeta | null = null

function remember(label: string | null, meta: ActiveRoomMeta | null): void {
  activeLabel = label
  activeMeta = meta
}

// A newer room window may have been remembered meanwhile; only the one that went away is forgotten.
function forget(label: string): void {
  if (activeLabel === label) remember(null, null)
}

export function getActiveRoomMeta(): ActiveRoomMeta | null {
  return activeMeta
}

/** True when any room window exists; remembers the first one found, or forgets when there is none. */
export async function hasOpenRoomWindow(): Promise<boolean> {
  const [first] = await listRoomWindows()
  if (!first) {
    remember(null, null)
    return false
  }
  remember(first.label, { roomId: first.roomId })
  return true
}

async function openNow(payload: JoinPayload): Promise<HostWindow | undefined> {
  if (!isDesktopHost()) return undefined
  const open = await listRoomWindows()
  if (open.length >= MAX_ROOM_WINDOWS) return undefined
  const roomId = Number(payload?.roomId) || 0
  if (roomId !== 0 && open.some((entry) => entry.roomId === roomId)) return undefined

  const label = roomWindowLabel(roomId)
  const username = payload?.user?.username || null
  let win: HostWindow
  try {
    win = await createWebviewWindow(label, {
      url: roomWindowUrl(payload),
      // The name is isolated: an Arabic name must not pull the product name and dash to its side.
      title: username ? `Korvex — ${isolate(username)}` : 'Korvex — Room',
      width: 1280,
      height: 800,
      minWidth: 1024,
      minHeight: 700,
      decorations: false,
      resizable: true,
      maximized: true,
      center: true,
    })
  } catch {
    return undefined
  }
  remember(label, { roomId: roomId || null, username })
  try {
    const stops: Array<() => void> = []
    const gone = () => {
      stops.forEach((stop) => stop())
      forget(label)
    }
    stops.push(win.onDestroyed(gone), win.onCreationError(gone))
  } catch {
    // Without the host's events the window stays remembered until hasOpenRoomWindow looks again.
  }
  return win
}

// Calls run one after another: two quick clicks must not both see room for one more window.
let lastOpen: Promise<unknown> = Promise.resolve()

/** Opens a room window for the payload; nothing when refused (limits, outside the host) or when it fails. */
export function openRoomWindow(payload: JoinPayload): Promise<HostWindow | undefined> {
  const result = lastOpen.then(() => openNow(payload)).catch(() => undefined)
  lastOpen = result
  return result
}
