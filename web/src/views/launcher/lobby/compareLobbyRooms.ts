// The one order of the lobby's room lists and favourites: freshly gifted rooms first (the latest gift first),
// then active VIP rooms, then by VIP members, recent gifts and users. Rooms equal on every key keep the order
// the service listed them in. Being "hot" only changes a room's look, never its place.
//
// With thousands of rooms the tests behind the order (dates read, gifts timed) are worked out once per room
// and list answer, not once per comparison, and the whole list is put in order once: every list the lobby shows
// is then one pass over it. A live change of one room's figures moves that room alone to its new place.
import { hasFreshGift, isActiveVip, isListed, type LobbyRoom } from './lobbyRoom'

/** A room with what the lists need of it, worked out once. */
export interface RankedRoom {
  room: LobbyRoom
  listed: boolean
  activeVip: boolean
  freshGift: boolean
  /** The name lower-cased, for the search. */
  searchName: string
  /** Place in the service's list: rooms equal on every key keep it. */
  order: number
}

export function rankRoom(room: LobbyRoom, now: number, order = 0): RankedRoom {
  return {
    room,
    listed: isListed(room, now),
    activeVip: isActiveVip(room, now),
    freshGift: hasFreshGift(room, now),
    searchName: room.name.toLowerCase(),
    order,
  }
}

function compareRanked(a: RankedRoom, b: RankedRoom): number {
  if (a.freshGift !== b.freshGift) return a.freshGift ? -1 : 1
  if (a.activeVip !== b.activeVip) return a.activeVip ? -1 : 1
  const x = a.room
  const y = b.room
  if (a.freshGift && b.freshGift && x.lastGiftAt !== y.lastGiftAt) return y.lastGiftAt - x.lastGiftAt
  if (x.vipCount !== y.vipCount) return y.vipCount - x.vipCount
  if (x.recentGifts !== y.recentGifts) return y.recentGifts - x.recentGifts
  if (x.users !== y.users) return y.users - x.users
  return a.order - b.order
}

/** A negative result puts `a` first. */
export function compareLobbyRooms(a: LobbyRoom, b: LobbyRoom, now: number = Date.now()): number {
  return compareRanked(rankRoom(a, now), rankRoom(b, now))
}

/** Every room, ranked and in lobby order. */
export function rankLobbyRooms(rooms: readonly LobbyRoom[], now: number = Date.now()): RankedRoom[] {
  return rooms.map((room, i) => rankRoom(room, now, i)).sort(compareRanked)
}

/**
 * The ranked list after a live change of `room`'s figures (its dates and name never change live): that room
 * taken out and put back at its place. The same list when the room is not in it.
 */
export function moveRankedRoom(ranked: readonly RankedRoom[], room: LobbyRoom, now: number): readonly RankedRoom[] {
  const at = ranked.findIndex((r) => r.room.id === room.id)
  if (at < 0) return ranked
  const moved: RankedRoom = { ...ranked[at], room, freshGift: hasFreshGift(room, now) }
  const rest = ranked.slice()
  rest.splice(at, 1)
  let low = 0
  let high = rest.length
  while (low < high) {
    const mid = (low + high) >>> 1
    if (compareRanked(rest[mid], moved) < 0) low = mid + 1
    else high = mid
  }
  rest.splice(low, 0, moved)
  return rest
}

/** A sorted copy. */
export function sortLobbyRooms(rooms: readonly LobbyRoom[], now: number = Date.now()): LobbyRoom[] {
  return rankLobbyRooms(rooms, now).map((ranked) => ranked.room)
}
