// Live lobby numbers: the service announces each change of a room's people and gifts with `lobby:occupancy`,
// and the lobby patches that one room and its country instead of reloading the lists.
import type { Country, LobbyRoom } from './lobbyRoom'

export interface LobbyOccupancyEvent {
  roomId?: number | string | null
  countryId?: number | string | null
  userCount?: number | null
  delta?: number | null
  recentGifts?: number | null
  lastGiftAt?: number | null
  vipCount?: number | null
  isHot?: boolean | null
}

/** Clock and randomness, passed in so the stamp of a new gift can be tested. */
export interface OccupancySources {
  now(): number
  /** A whole number from 0 to 49. */
  jitterMs(): number
}

export const defaultOccupancySources: OccupancySources = {
  now: () => Date.now(),
  jitterMs: () => Math.floor(Math.random() * 50),
}

const present = (value: unknown): boolean => value !== undefined && value !== null
const num = (value: unknown, fallback: number): number => {
  const n = Number(value)
  return present(value) && Number.isFinite(n) ? n : fallback
}

/**
 * The room after the event. A rise in the gift count stamps the gift with a few random milliseconds, so that
 * rooms gifted in the same instant do not tie in the order.
 */
export function occupiedRoom(room: LobbyRoom, event: LobbyOccupancyEvent, sources: OccupancySources): LobbyRoom {
  const recentGifts = num(event.recentGifts, room.recentGifts)
  const rose = recentGifts > room.recentGifts
  const jitter = rose ? sources.jitterMs() : 0
  const eventGiftAt = num(event.lastGiftAt, 0)
  let lastGiftAt = room.lastGiftAt
  if (eventGiftAt !== 0) lastGiftAt = eventGiftAt + jitter
  else if (rose) lastGiftAt = sources.now() + jitter
  return {
    ...room,
    users: num(event.userCount, 0),
    vipCount: num(event.vipCount, room.vipCount),
    isHot: present(event.isHot) ? !!event.isHot : room.isHot,
    recentGifts,
    lastGiftAt,
  }
}

export interface LobbyLists {
  rooms: LobbyRoom[]
  countries: Country[]
  /** The room the event changed, as it is now (absent when it is not listed). */
  changed?: LobbyRoom
}

/**
 * The lists after one event: the listed room replaced by its patched copy, its country's users moved by
 * `delta` (never below 0). Lists without a match come back as the same arrays.
 */
export function applyLobbyOccupancy(
  lists: LobbyLists,
  event: LobbyOccupancyEvent | null | undefined,
  sources: OccupancySources = defaultOccupancySources,
): LobbyLists {
  if (!event || typeof event !== 'object' || !present(event.roomId)) return lists
  const roomId = Number(event.roomId)
  let rooms = lists.rooms
  let changed: LobbyRoom | undefined
  const at = rooms.findIndex((r) => r.id === roomId)
  if (at >= 0) {
    rooms = rooms.slice()
    changed = rooms[at] = occupiedRoom(rooms[at], event, sources)
  }
  let countries = lists.countries
  const countryId = num(event.countryId, 0)
  if (countryId !== 0) {
    const c = countries.findIndex((country) => country.id === countryId)
    if (c >= 0) {
      countries = countries.slice()
      countries[c] = { ...countries[c], users: Math.max(0, countries[c].users + num(event.delta, 0)) }
    }
  }
  return { rooms, countries, changed }
}
