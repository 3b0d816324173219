// The lobby's numbers come from two sides: list answers, which the GET cache may hand out up to a minute (rooms)
// or five (countries) after the service sent them, and live `lobby:occupancy` events, which are always newer
// than the moment they arrive. A list answer replaces the lists, but never the figures of a room or country
// that an event changed after the answer's request was sent: those figures are already newer than the answer,
// and an event's delta must not be added onto an older base.
import type { Country, LobbyRoom } from './lobbyRoom'
import { occupiedRoom, type LobbyOccupancyEvent, type OccupancySources } from './occupancy'

/** Changes older than this cannot be newer than any answer still handed out (the cache keeps none longer). */
export const LIVE_CHANGE_MEMORY_MS = 10 * 60_000

/** The last live change of each room (with its event) and the time of each country's last change. */
export interface LiveChanges {
  rooms: Map<number, { at: number; event: LobbyOccupancyEvent }>
  countries: Map<number, number>
}

export const noLiveChanges = (): LiveChanges => ({ rooms: new Map(), countries: new Map() })

/** Notes an event applied at `at` (ms since the epoch), forgetting changes too old to matter any more. */
export function noteLiveChange(live: LiveChanges, roomId: number, countryId: number, event: LobbyOccupancyEvent, at: number): void {
  live.rooms.set(roomId, { at, event })
  if (countryId) live.countries.set(countryId, at)
  const horizon = at - LIVE_CHANGE_MEMORY_MS
  for (const [id, change] of live.rooms) if (change.at < horizon) live.rooms.delete(id)
  for (const [id, changedAt] of live.countries) if (changedAt < horizon) live.countries.delete(id)
}

/**
 * The rooms of an answer whose request was sent at `sentAt`, where every room changed live since then keeps its
 * live figures (taken from the current list, or, for a room not listed until now, from its last event).
 */
export function withNewerRoomFigures(
  answer: LobbyRoom[],
  current: readonly LobbyRoom[],
  live: LiveChanges,
  sentAt: number,
  sources: OccupancySources,
): LobbyRoom[] {
  if (!live.rooms.size) return answer
  const listed = new Map(current.map((room) => [room.id, room]))
  return answer.map((room) => {
    const change = live.rooms.get(room.id)
    if (!change || change.at < sentAt) return room
    const now = listed.get(room.id)
    if (!now) return occupiedRoom(room, change.event, sources)
    const { users, vipCount, isHot, recentGifts, lastGiftAt } = now
    return { ...room, users, vipCount, isHot, recentGifts, lastGiftAt }
  })
}

/** The countries of an answer sent at `sentAt`, where every country changed live since then keeps its users. */
export function withNewerCountryFigures(
  answer: Country[],
  current: readonly Country[],
  live: LiveChanges,
  sentAt: number,
): Country[] {
  if (!live.countries.size) return answer
  const listed = new Map(current.map((country) => [country.id, country]))
  return answer.map((country) => {
    const changedAt = live.countries.get(country.id)
    const now = listed.get(country.id)
    return changedAt !== undefined && changedAt >= sentAt && now ? { ...country, users: now.users } : country
  })
}
