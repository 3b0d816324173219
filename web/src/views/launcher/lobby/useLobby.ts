// The lobby: the countries and the whole room list from the service (through the shared GET cache), the
// chosen country, favourites and search, and live occupancy. The service is asked for all rooms at once;
// country, VIP state and search are filtered here, so choosing a country never waits for a room request.
import { computed, getCurrentScope, onScopeDispose, ref, shallowRef, watch, type Ref } from 'vue'
import { BUSY_DRAW_GAP_MS, inBatches } from '@/shell/frameTask'
import type { AxiosResponse } from 'axios'
import { answerSentAt, CountryService, RoomService } from '@/api'
import { notify } from '@/shell/useNotifications'
import { translateOr } from '../shared/translateOr'
import { moveRankedRoom, rankLobbyRooms, type RankedRoom } from './compareLobbyRooms'
import { applyStoredFavorites, storeFavorites } from './favorites'
import {
  listOf,
  toCountry,
  toLobbyRoom,
  VIP_COUNTRY_ID,
  type Country,
  type LobbyRoom,
} from './lobbyRoom'
import { noLiveChanges, noteLiveChange, withNewerCountryFigures, withNewerRoomFigures } from './liveFigures'
import { applyLobbyOccupancy, defaultOccupancySources, type LobbyOccupancyEvent, type OccupancySources } from './occupancy'
import { useLobbyClock } from './useLobbyClock'

export const SELECTED_COUNTRY_STORAGE_KEY = 'selectedCountryId'

export interface LobbySources {
  getAllCountries(): Promise<AxiosResponse>
  getAllRooms(): Promise<AxiosResponse>
  storage: Storage
  occupancy: OccupancySources
}

export interface UseLobbyOptions {
  /** The page's search text. */
  searchQuery: Readonly<Ref<string>>
  /** Hook for the root panel (a later feature): told the live user count of every room an event names. */
  onRoomOccupancy?: (roomId: number, userCount: number) => void
  sources?: Partial<LobbySources>
}

const defaultSources = (): LobbySources => ({
  getAllCountries: () => CountryService.getAllCountries(),
  getAllRooms: () => RoomService.getAllRooms(),
  storage: localStorage,
  occupancy: defaultOccupancySources,
})

/** The stored country choice as an integer, or the VIP entry when none (or nothing readable) is stored. */
export function readSelectedCountryId(storage: Storage = localStorage): number {
  try {
    const n = Number.parseInt(storage.getItem(SELECTED_COUNTRY_STORAGE_KEY) ?? '', 10)
    return Number.isInteger(n) ? n : VIP_COUNTRY_ID
  } catch {
    return VIP_COUNTRY_ID
  }
}

/**
 * The rooms, in lobby order, that `keep` accepts and whose name contains the search text: one pass. The list
 * shown before comes back when nothing in it changed, so that a change to a room it does not hold draws nothing.
 */
function pick(ranked: readonly RankedRoom[], query: string, keep: (r: RankedRoom) => boolean, before?: LobbyRoom[]): LobbyRoom[] {
  const out: LobbyRoom[] = []
  for (const r of ranked) if (keep(r) && (!query || r.searchName.includes(query))) out.push(r.room)
  return before && before.length === out.length && out.every((room, i) => room === before[i]) ? before : out
}

export function useLobby(options: UseLobbyOptions) {
  const sources: LobbySources = { ...defaultSources(), ...options.sources }

  const countries = shallowRef<Country[]>([])
  const rooms = shallowRef<LobbyRoom[]>([])
  const isLoadingCountries = ref(true)
  const isLoadingRooms = ref(true)
  const selectedCountryId = ref<number>(VIP_COUNTRY_ID)
  const live = noLiveChanges()
  /** The room a live event changed, while the list that holds it replaces the current one. */
  let liveChange: LobbyRoom | null = null
  const tick = useLobbyClock(rooms, () => liveChange)

  /** When the request behind an answer was sent: the cache knows; otherwise it went out when it was asked for. */
  const sentAt = (response: AxiosResponse, asked: number) => answerSentAt(response) ?? asked

  // At peak hours rooms fill and empty many times a second: their counts reach the lists a few times a second, all
  // that came in between at once, so that the lobby is ordered and drawn once for them.
  const occupancyBatch = inBatches((heard: { event: LobbyOccupancyEvent; at: number }) => applyOccupancy(heard.event, heard.at), BUSY_DRAW_GAP_MS)
  if (getCurrentScope()) onScopeDispose(occupancyBatch.cancel)

  async function fetchCountries(): Promise<void> {
    isLoadingCountries.value = true
    occupancyBatch.flush()
    try {
      const asked = sources.occupancy.now()
      const response = await sources.getAllCountries()
      const answer = listOf(response.data).map(toCountry)
      countries.value = withNewerCountryFigures(answer, countries.value, live, sentAt(response, asked))
    } catch {
      // The previous list stays; the next focus of the window tries again.
      notify.error(
        translateOr('chat.rooms.loadCountriesFailedTitle', 'Could not load countries'),
        translateOr('chat.rooms.loadCountriesFailedBody', 'Please check your connection and try again.'),
      )
    } finally {
      isLoadingCountries.value = false
    }
  }

  async function fetchRooms(): Promise<void> {
    isLoadingRooms.value = true
    // Counts heard before the question are older than its answer: they go first.
    occupancyBatch.flush()
    try {
      const asked = sources.occupancy.now()
      const response = await sources.getAllRooms()
      const answer = listOf(response.data).map(toLobbyRoom)
      const current = withNewerRoomFigures(answer, rooms.value, live, sentAt(response, asked), sources.occupancy)
      rooms.value = applyStoredFavorites(current, sources.storage)
    } catch {
      notify.error(
        translateOr('chat.rooms.loadRoomsFailedTitle', 'Could not load rooms'),
        translateOr('chat.rooms.loadRoomsFailedBody', 'Please check your connection and try again.'),
      )
    } finally {
      isLoadingRooms.value = false
    }
  }

  function applyFavorites(): void {
    rooms.value = applyStoredFavorites(rooms.value, sources.storage)
  }

  /** The list always holds every country's rooms; a real country refreshes it, the VIP entry only fills it. */
  async function handleCountrySelect(countryId: number): Promise<void> {
    selectedCountryId.value = countryId
    try {
      sources.storage.setItem(SELECTED_COUNTRY_STORAGE_KEY, String(countryId))
    } catch {
      // Not remembered: the choice still applies to this window.
    }
    if (countryId > 0 || rooms.value.length === 0) await fetchRooms()
  }

  function toggleFavorite(room: LobbyRoom): void {
    rooms.value = rooms.value.map((r) => (r.id === room.id ? { ...r, favorite: !r.favorite } : r))
    storeFavorites(rooms.value, sources.storage)
  }

  /** One occupancy event, heard `at` (now unless it waited in a batch). */
  function applyOccupancy(event: LobbyOccupancyEvent | null | undefined, at = sources.occupancy.now()): void {
    const next = applyLobbyOccupancy({ rooms: rooms.value, countries: countries.value }, event, sources.occupancy)
    liveChange = next.changed ?? null
    rooms.value = next.rooms
    liveChange = null
    countries.value = next.countries
    if (event && event.roomId !== undefined && event.roomId !== null) {
      noteLiveChange(live, Number(event.roomId), Number(event.countryId) || 0, event, at)
      options.onRoomOccupancy?.(Number(event.roomId), Number(event.userCount ?? 0) || 0)
    }
  }

  const query = computed(() => options.searchQuery.value.trim().toLowerCase())

  /**
   * Every room with its tests and in lobby order, worked out again when a list answer (or a favourite) changes
   * the rooms or the lobby clock wakes (a date or a fresh gift ran out). A live change of one room only moves
   * that room. The lists below are each one pass over it.
   */
  const ranked = shallowRef<readonly RankedRoom[]>([])
  /** The last live move: the ranked list before and after it, and the room as it was and is. */
  let lastMove: { from: readonly RankedRoom[]; to: readonly RankedRoom[]; was: RankedRoom; is: RankedRoom } | null = null
  watch(
    [rooms, tick],
    () => {
      const now = Date.now()
      const from = ranked.value
      const was = liveChange ? from.find((r) => r.room.id === liveChange?.id) : undefined
      ranked.value = liveChange ? moveRankedRoom(from, liveChange, now) : rankLobbyRooms(rooms.value, now)
      const is = was && ranked.value.find((r) => r.room === liveChange)
      lastMove = was && is ? { from, to: ranked.value, was, is } : null
    },
    { flush: 'sync', immediate: true },
  )

  /**
   * One of the lobby's lists. After a live move of a room the list neither held nor holds now, it stays as it
   * was without a pass over the rooms.
   */
  function lobbyList(keepOf: () => (r: RankedRoom) => boolean, queryOf: () => string) {
    let from: readonly RankedRoom[] | null = null
    return computed((before?: LobbyRoom[]) => {
      const list = ranked.value
      const keep = keepOf()
      const q = queryOf()
      const shows = (r: RankedRoom) => keep(r) && (!q || r.searchName.includes(q))
      const move = lastMove
      const untouched = !!before && !!move && move.from === from && move.to === list && !shows(move.was) && !shows(move.is)
      from = list
      return untouched && before ? before : pick(list, q, keep, before)
    })
  }

  const activeVip = (r: RankedRoom) => r.listed && r.activeVip
  const vipRooms = lobbyList(
    () => activeVip,
    () => '',
  )

  const filteredRooms = lobbyList(
    () => {
      const country = selectedCountryId.value
      return country === VIP_COUNTRY_ID ? activeVip : (r: RankedRoom) => r.listed && r.room.countryId === country
    },
    () => query.value,
  )

  const favoriteRooms = lobbyList(
    () => (r: RankedRoom) => r.room.favorite,
    () => query.value,
  )

  const sortedCountries = computed(() => [...countries.value].sort((a, b) => b.rooms - a.rooms))
  const totalUsers = computed(() => countries.value.reduce((sum, c) => sum + c.users, 0))
  const totalRooms = computed(() => countries.value.reduce((sum, c) => sum + c.rooms, 0))
  const isInitialRoomsLoad = computed(
    () =>
      (isLoadingCountries.value && countries.value.length === 0) || (isLoadingRooms.value && rooms.value.length === 0),
  )
  const vipRoomIds = computed(() => new Set(vipRooms.value.map((room) => room.id)))
  const isVipRoom = (roomId: number): boolean => vipRoomIds.value.has(roomId)

  return {
    countries,
    rooms,
    isLoadingCountries,
    isLoadingRooms,
    selectedCountryId,
    sortedCountries,
    vipRooms,
    filteredRooms,
    favoriteRooms,
    totalUsers,
    totalRooms,
    isInitialRoomsLoad,
    isVipRoom,
    fetchCountries,
    fetchRooms,
    applyFavorites,
    handleCountrySelect,
    toggleFavorite,
    applyOccupancy,
    /** applyOccupancy for a stream of events: applied a few times a second, each batch at once. */
    queueOccupancy: (event: LobbyOccupancyEvent) => occupancyBatch.push({ event, at: sources.occupancy.now() }),
  }
}

export type Lobby = ReturnType<typeof useLobby>
