// Tiny fixture builders for the launcher's tests: a listed, non-VIP room without gifts and a country, with
// only what a test cares about given.
import type { Country, LobbyRoom } from '../lobby/lobbyRoom'

let nextId = 100

export function room(fields: Partial<LobbyRoom> = {}): LobbyRoom {
  const id = fields.id ?? nextId++
  return {
    id,
    name: `Room ${id}`,
    users: 0,
    favorite: false,
    countryId: 1,
    vip: false,
    owner: '',
    vipCount: 0,
    recentGifts: 0,
    isHot: false,
    lastGiftAt: 0,
    vipExpiryDate: null,
    expiryDate: null,
    ...fields,
  }
}

export function country(fields: Partial<Country> = {}): Country {
  const id = fields.id ?? nextId++
  return { id, name: `Country ${id}`, flag: '', users: 0, rooms: 0, ...fields }
}

/** A local calendar date ("YYYY-MM-DD") `days` after the given time's day. */
export function localDay(days: number, from: number = Date.now()): string {
  const d = new Date(from)
  const day = new Date(d.getFullYear(), d.getMonth(), d.getDate() + days)
  const two = (n: number) => String(n).padStart(2, '0')
  return `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}`
}

/** A Storage kept in memory. */
export function memoryStorage(initial: Record<string, string> = {}): Storage {
  const map = new Map(Object.entries(initial))
  return {
    get length() {
      return map.size
    },
    clear: () => map.clear(),
    getItem: (key) => (map.has(key) ? map.get(key)! : null),
    key: (i) => [...map.keys()][i] ?? null,
    removeItem: (key) => void map.delete(key),
    setItem: (key, value) => void map.set(key, String(value)),
  }
}
