// The one order of the lobby's room lists and favourites: freshly gifted rooms first (the latest gift first),
// then active VIP rooms, then by VIP members, recent gifts and users. Rooms equal on every key keep the order
// the service listed them in. Being "hot" only changes a room's look, never its place.
//
// With thousands of rooms the tests behind the order (dates read, gifts timed) are worked out once per room
// and change, not once per comparison, and the whole list is put in order once: every list the lobby shows is
// then one pass over it.
import { hasFreshGift, isActiveVip, isListed, type LobbyRoom } from './lobbyRoom'

/** A room with what the lists need of it, worked out once. */
export interface RankedRoom {
  room: LobbyRoom
  listed: boolean
  activeVip: boolean
  freshGift: boolean
  /** The name lower-cased, for the search. */
  searchName: string
}

export function rankRoom(room: LobbyRoom, now: number): RankedRoom {
  return {
    room,
    listed: isListed(room, now),
    activeVip: isActiveVip(room, now),
    freshGift: hasFreshGift(room, now),
    searchName: room.name.toLowerCase(),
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
  return y.users - x.users
}

/** A negative result puts `a` first. */
export function compareLobbyRooms(a: LobbyRoom, b: LobbyRoom, now: number = Date.now()): number {
  return compareRanked(rankRoom(a, now), rankRoom(b, now))
}

/** Every room, ranked and in lobby order (Array.prototype.sort is stable: equal rooms keep list order). */
export function rankLobbyRooms(rooms: readonly LobbyRoom[], now: number = Date.now()): RankedRoom[] {
  return rooms.map((room) => rankRoom(room, now)).sort(compareRanked)
}

/** A sorted copy. */
export function sortLobbyRooms(rooms: readonly LobbyRoom[], now: number = Date.now()): LobbyRoom[] {
  return rankLobbyRooms(rooms, now).map((ranked) => ranked.room)
}
