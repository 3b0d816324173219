// The launcher window asks for the lobby's two lists as soon as the application starts, while the launcher
// page's own code is still loading: when the page then loads them, its requests join these ones in flight
// (the GET cache shares a request among its callers), so the first rooms show a network round trip earlier.
import { CountryService, RoomService } from '@/api/services'

export function prefetchLobbyLists(): void {
  // A failure reaches the page through its own request, which joins this one; here it is only let go.
  void CountryService.getAllCountries().catch(() => undefined)
  void RoomService.getAllRooms().catch(() => undefined)
}
