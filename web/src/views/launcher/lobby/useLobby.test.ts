import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import type { AxiosResponse } from 'axios'
import { BUSY_DRAW_GAP_MS } from '@/shell/frameTask'
import { notifications, notify } from '@/shell/useNotifications'
import { localDay, memoryStorage } from '../testing/builders'
import { parseLocalDate } from '../shared/localDate'
import { VIP_COUNTRY_ID } from './lobbyRoom'
import { readSelectedCountryId, useLobby, type LobbySources } from './useLobby'

// Counted: a live event must not read the rooms' dates again.
vi.mock('../shared/localDate', async (original) => {
  const real = await original<typeof import('../shared/localDate')>()
  return { ...real, parseLocalDate: vi.fn(real.parseLocalDate) }
})

const answer = (data: unknown) => Promise.resolve({ data } as AxiosResponse)

/** A service answering with the given lists; `fail` makes the next answers fail. */
function service(rooms: unknown[], countries: unknown[] = []) {
  const state = { rooms, countries, fail: false, roomRequests: 0 }
  const sources: Partial<LobbySources> = {
    getAllRooms: () => {
      state.roomRequests++
      return state.fail ? Promise.reject(new Error('offline')) : answer(state.rooms)
    },
    getAllCountries: () => (state.fail ? Promise.reject(new Error('offline')) : answer(state.countries)),
    storage: memoryStorage(),
    occupancy: { now: () => Date.now(), jitterMs: () => 0 },
  }
  return { state, sources }
}

function lobbyWith(svc: ReturnType<typeof service>, search = '') {
  const scope = effectScope()
  const searchQuery = ref(search)
  const lobby = scope.run(() => useLobby({ searchQuery, sources: svc.sources }))!
  return { lobby, searchQuery, stop: () => scope.stop() }
}

const names = (list: { name: string }[]) => list.map((r) => r.name)

let stops: Array<() => void> = []
beforeEach(() => notify.clear())
afterEach(() => {
  stops.forEach((stop) => stop())
  stops = []
  vi.useRealTimers()
})

async function loaded(svc: ReturnType<typeof service>, search = '') {
  const made = lobbyWith(svc, search)
  stops.push(made.stop)
  await made.lobby.fetchCountries()
  await made.lobby.fetchRooms()
  return made
}

describe('the lobby lists', () => {
  it('with the VIP entry selected lists the active VIP rooms of every country, expired ones left out', async () => {
    const { lobby } = await loaded(
      service([
        { id: 1, name: 'vip today', vip: true, vipExpiryDate: localDay(0), country_id: 1 },
        { id: 2, name: 'vip yesterday', vip: true, vipExpiryDate: localDay(-1), country_id: 1 },
        { id: 3, name: 'vip elsewhere', vip: 1, country_id: 2 },
        { id: 4, name: 'plain', country_id: 1 },
        { id: 5, name: 'vip of an expired room', vip: true, country_id: 2, expiryDate: localDay(-1) },
      ]),
    )
    expect(lobby.selectedCountryId.value).toBe(VIP_COUNTRY_ID)
    expect(names(lobby.filteredRooms.value).sort()).toEqual(['vip elsewhere', 'vip today'])
  })

  it("a country lists its listed rooms only; an expired room stays a favourite", async () => {
    const svc = service([
      { id: 1, name: 'Aleppo', country_id: 1 },
      { id: 2, name: 'Old Homs', country_id: 1, expiryDate: localDay(-1) },
      { id: 3, name: 'Cairo', country_id: 3 },
    ])
    svc.sources.storage!.setItem('favoriteRooms', '[2]')
    const { lobby } = await loaded(svc)
    await lobby.handleCountrySelect(1)
    expect(names(lobby.filteredRooms.value)).toEqual(['Aleppo'])
    expect(names(lobby.favoriteRooms.value)).toEqual(['Old Homs'])
    expect(svc.sources.storage!.getItem('selectedCountryId')).toBe('1')
  })

  it('filters both lists by the trimmed, lower-cased search text', async () => {
    const svc = service([
      { id: 1, name: 'Damascus Nights', country_id: 1 },
      { id: 2, name: 'Jasmine Lounge', country_id: 1 },
    ])
    svc.sources.storage!.setItem('favoriteRooms', '[1,2]')
    const { lobby, searchQuery } = await loaded(svc, '  NIGHT ')
    await lobby.handleCountrySelect(1)
    expect(names(lobby.filteredRooms.value)).toEqual(['Damascus Nights'])
    expect(names(lobby.favoriteRooms.value)).toEqual(['Damascus Nights'])
    searchQuery.value = ''
    expect(names(lobby.favoriteRooms.value)).toEqual(['Damascus Nights', 'Jasmine Lounge'])
  })

  it('sums the footer totals over the countries and orders the countries by rooms', async () => {
    const { lobby } = await loaded(
      service([], [
        { id: 1, name: 'Syria', users: 5, rooms: 3 },
        { id: 2, name: 'Egypt', users: 7, rooms: 4 },
      ]),
    )
    expect([lobby.totalUsers.value, lobby.totalRooms.value]).toEqual([12, 7])
    expect(lobby.sortedCountries.value.map((c) => c.name)).toEqual(['Egypt', 'Syria'])
  })
})

describe('favourites', () => {
  it('stores the ids of the rooms now marked, dropping rooms no longer listed', async () => {
    const svc = service([{ id: 1, name: 'a' }, { id: 2, name: 'b' }])
    svc.sources.storage!.setItem('favoriteRooms', '[2, 99]')
    const { lobby } = await loaded(svc)
    lobby.toggleFavorite(lobby.rooms.value[0])
    expect(JSON.parse(svc.sources.storage!.getItem('favoriteRooms')!)).toEqual([1, 2])
    lobby.toggleFavorite(lobby.rooms.value[1])
    expect(JSON.parse(svc.sources.storage!.getItem('favoriteRooms')!)).toEqual([1])
  })

  it.each([['{"1":true}'], ['not json'], ['7']])('a stored %j counts as no favourites', async (stored) => {
    const svc = service([{ id: 1, name: 'a' }])
    svc.sources.storage!.setItem('favoriteRooms', stored)
    const { lobby } = await loaded(svc)
    expect(lobby.favoriteRooms.value).toEqual([])
  })
})

describe('loading', () => {
  it('keeps the previous lists and says so when a reload fails', async () => {
    const svc = service([{ id: 1, name: 'kept' }], [{ id: 1, name: 'Syria', rooms: 1 }])
    const { lobby } = await loaded(svc)
    svc.state.fail = true
    await lobby.fetchRooms()
    await lobby.fetchCountries()
    expect(names(lobby.rooms.value)).toEqual(['kept'])
    expect(lobby.countries.value).toHaveLength(1)
    expect(lobby.isLoadingRooms.value).toBe(false)
    expect(notifications.queue.map((n) => [n.type, n.title])).toEqual([
      ['error', 'تعذر تحميل الغرف'],
      ['error', 'تعذر تحميل الدول'],
    ])
  })

  it('reloads the full list for a real country, and for the VIP entry only when the list is empty', async () => {
    const svc = service([{ id: 1, name: 'a' }])
    const { lobby } = await loaded(svc)
    expect(svc.state.roomRequests).toBe(1)
    await lobby.handleCountrySelect(VIP_COUNTRY_ID)
    expect(svc.state.roomRequests).toBe(1)
    await lobby.handleCountrySelect(4)
    expect(svc.state.roomRequests).toBe(2)
  })

  it.each([
    [null, -1],
    ['3', 3],
    ['-1', -1],
    ['abc', -1],
  ])('a stored country %j is read as %j', (stored, id) => {
    expect(readSelectedCountryId(memoryStorage(stored === null ? {} : { selectedCountryId: stored }))).toBe(id)
  })
})

describe('time', () => {
  it('drops a VIP room whose last VIP day ends, at local midnight', async () => {
    vi.useFakeTimers({ now: new Date(2026, 4, 10, 23, 59, 0) })
    const { lobby } = await loaded(service([{ id: 1, name: 'ends today', vip: true, vipExpiryDate: '2026-05-10' }]))
    expect(names(lobby.filteredRooms.value)).toEqual(['ends today'])
    await vi.advanceTimersByTimeAsync(61_000)
    expect(names(lobby.filteredRooms.value)).toEqual([])
  })

  it('moves a freshly gifted room back into line once its gift is a minute old', async () => {
    vi.useFakeTimers({ now: new Date(2026, 4, 10, 12, 0, 0) })
    const now = Date.now()
    const { lobby } = await loaded(
      service([
        { id: 1, name: 'busy', users: 20, country_id: 1 },
        { id: 2, name: 'gifted', users: 1, country_id: 1, lastGiftAt: now - 50_000 },
      ]),
    )
    await lobby.handleCountrySelect(1)
    expect(names(lobby.filteredRooms.value)).toEqual(['gifted', 'busy'])
    await vi.advanceTimersByTimeAsync(10_500)
    expect(names(lobby.filteredRooms.value)).toEqual(['busy', 'gifted'])
  })

  it('applies occupancy at once to the lists, the VIP count and the totals, and tells the hook', async () => {
    const told: Array<[number, number]> = []
    const svc = service(
      [{ id: 1, name: 'a', country_id: 1, users: 2 }, { id: 2, name: 'b', country_id: 1, users: 5 }],
      [{ id: 1, name: 'Syria', users: 7, rooms: 2 }],
    )
    const scope = effectScope()
    const lobby = scope.run(() =>
      useLobby({ searchQuery: ref(''), sources: svc.sources, onRoomOccupancy: (id, n) => told.push([id, n]) }),
    )!
    stops.push(() => scope.stop())
    await lobby.fetchCountries()
    await lobby.fetchRooms()
    await lobby.handleCountrySelect(1)
    lobby.applyOccupancy({ roomId: 1, countryId: 1, userCount: 9, delta: 7 })
    await nextTick()
    expect(names(lobby.filteredRooms.value)).toEqual(['a', 'b'])
    expect(lobby.totalUsers.value).toBe(14)
    expect(told).toEqual([[1, 9]])
  })

  it('a live event moves its room without reading any date, and leaves a list without that room as it was', async () => {
    const svc = service(
      [
        { id: 1, name: 'a', country_id: 1, users: 5, expiryDate: localDay(3) },
        { id: 2, name: 'b', country_id: 1, users: 2, expiryDate: localDay(3) },
        { id: 3, name: 'c', country_id: 2, users: 1, expiryDate: localDay(3) },
      ],
      [{ id: 1, name: 'Syria', users: 7, rooms: 2 }, { id: 2, name: 'Iraq', users: 1, rooms: 1 }],
    )
    const { lobby } = await loaded(svc)
    await lobby.handleCountrySelect(1)
    const shown = lobby.filteredRooms.value
    vi.mocked(parseLocalDate).mockClear()
    lobby.applyOccupancy({ roomId: 3, countryId: 2, userCount: 30, delta: 29 })
    expect(lobby.filteredRooms.value).toBe(shown)
    lobby.applyOccupancy({ roomId: 2, countryId: 1, userCount: 9, delta: 7 })
    expect(names(lobby.filteredRooms.value)).toEqual(['b', 'a'])
    expect(parseLocalDate).not.toHaveBeenCalled()
    void lobby.handleCountrySelect(2)
    expect(names(lobby.filteredRooms.value)).toEqual(['c'])
    expect(lobby.filteredRooms.value[0].users).toBe(30)
  })
})

describe('answers and live occupancy', () => {
  it('an answer requested before an event does not undo it, in the room list or the country', async () => {
    const svc = service([{ id: 1, name: 'a', country_id: 1, users: 2 }], [{ id: 1, name: 'Syria', users: 2, rooms: 1 }])
    const { lobby } = await loaded(svc)
    // The reload is asked for; the service answers with what it had before the member came in.
    const reload = Promise.all([lobby.fetchRooms(), lobby.fetchCountries()])
    lobby.applyOccupancy({ roomId: 1, countryId: 1, userCount: 3, delta: 1 })
    await reload
    expect([lobby.rooms.value[0].users, lobby.countries.value[0].users]).toEqual([3, 3])
    // A later answer knows of the change and of another one the events never told.
    svc.state.rooms = [{ id: 1, name: 'a', country_id: 1, users: 4 }]
    svc.state.countries = [{ id: 1, name: 'Syria', users: 4, rooms: 1 }]
    await new Promise((resolve) => setTimeout(resolve, 2))
    await Promise.all([lobby.fetchRooms(), lobby.fetchCountries()])
    expect([lobby.rooms.value[0].users, lobby.countries.value[0].users]).toEqual([4, 4])
  })

  it('events of a stream come in batches, and those that came before a reload is asked are applied before it', async () => {
    const svc = service([{ id: 1, name: 'a', country_id: 1, users: 2 }], [{ id: 1, name: 'Syria', users: 2, rooms: 1 }])
    const { lobby } = await loaded(svc)
    lobby.queueOccupancy({ roomId: 1, countryId: 1, userCount: 3, delta: 1 })
    lobby.queueOccupancy({ roomId: 1, countryId: 1, userCount: 4, delta: 1 })
    expect(lobby.rooms.value[0].users).toBe(2)
    await new Promise((resolve) => requestAnimationFrame(resolve))
    expect(lobby.rooms.value[0].users).toBe(4)

    // Queued, then a reload whose answer knows of it and of a later change: the answer is what stays.
    lobby.queueOccupancy({ roomId: 1, countryId: 1, userCount: 5, delta: 1 })
    svc.state.rooms = [{ id: 1, name: 'a', country_id: 1, users: 6 }]
    await new Promise((resolve) => setTimeout(resolve, 2))
    await lobby.fetchRooms()
    await new Promise((resolve) => setTimeout(resolve, BUSY_DRAW_GAP_MS))
    await new Promise((resolve) => requestAnimationFrame(resolve))
    expect(lobby.rooms.value[0].users).toBe(6)
  })
})
