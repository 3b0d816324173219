// The one order of the lobby's room lists and favourites: freshly gifted rooms first (the latest gift first),
// then active VIP rooms, then by VIP members, recent gifts and users. Rooms equal on every key keep the order
// the service listed them in. Being "hot" only changes a room's look, never its place.
import { hasFreshGift, isActiveVip, type LobbyRoom } from './lobbyRoom'

export function compareLobbyRooms(a: LobbyRoom, b: LobbyRoom, now: number = Date.now()): number {
  const freshA = hasFreshGift(a, now)
  const freshB = hasFreshGift(b, now)
  if (freshA !== freshB) return freshA ? -1 : 1
  const vipA = isActiveVip(a, now)
  const vipB = isActiveVip(b, now)
  if (vipA !== vipB) return vipA ? -1 : 1
  if (freshA && freshB && a.lastGiftAt !== b.lastGiftAt) return b.lastGiftAt - a.lastGiftAt
  if (a.vipCount !== b.vipCount) return b.vipCount - a.vipCount
  if (a.recentGifts !== b.recentGifts) return b.recentGifts - a.recentGifts
  return b.users - a.users
}

/** A sorted copy; Array.prototype.sort is stable, which keeps equal rooms in list order. */
export function sortLobbyRooms(rooms: readonly LobbyRoom[], now: number = Date.now()): LobbyRoom[] {
  return [...rooms].sort((a, b) => compareLobbyRooms(a, b, now))
}
