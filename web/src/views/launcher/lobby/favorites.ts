// Favourite rooms are remembered by id in local storage, shared by every window and kept across starts.
import type { LobbyRoom } from './lobbyRoom'

export const FAVORITES_STORAGE_KEY = 'favoriteRooms'

/**
 * The stored favourite ids: null when nothing is stored (or storage cannot be read), an empty list when the
 * stored value is not a JSON array.
 */
export function readStoredFavorites(storage: Storage = localStorage): number[] | null {
  let raw: string | null
  try {
    raw = storage.getItem(FAVORITES_STORAGE_KEY)
  } catch {
    return null
  }
  if (raw === null) return null
  try {
    const parsed: unknown = JSON.parse(raw)
    return Array.isArray(parsed) ? parsed.map(Number).filter(Number.isFinite) : []
  } catch {
    return []
  }
}

/** The list with each room's `favorite` set from the stored ids; unchanged when nothing is stored or the list is empty. */
export function applyStoredFavorites(rooms: LobbyRoom[], storage: Storage = localStorage): LobbyRoom[] {
  const ids = readStoredFavorites(storage)
  if (ids === null || rooms.length === 0) return rooms
  const set = new Set(ids)
  return rooms.map((room) => (room.favorite === set.has(room.id) ? room : { ...room, favorite: set.has(room.id) }))
}

/** Stores the ids of the rooms now marked favourite (ids of rooms no longer listed drop out). */
export function storeFavorites(rooms: readonly LobbyRoom[], storage: Storage = localStorage): void {
  try {
    storage.setItem(FAVORITES_STORAGE_KEY, JSON.stringify(rooms.filter((r) => r.favorite).map((r) => r.id)))
  } catch {
    // Not stored: the mark still shows in this window.
  }
}
