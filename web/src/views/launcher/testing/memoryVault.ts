// An open vault kept in memory, for the features that read and write remembered logins: records are the
// stored texts by key, and a test can make the next writes fail or hold a read until it lets it go.
import type { VaultStore } from '@/shell/host'
import { createSecureVault } from '../vault/secureVault'

export function memoryVault(initial: Record<string, unknown> = {}) {
  const records = new Map<string, string>(Object.entries(initial).map(([k, v]) => [k, JSON.stringify(v)]))
  const state = { failWrites: false, writes: 0 }
  let release: () => void = () => {}
  let gate: Promise<void> = Promise.resolve()
  const store: VaultStore = {
    async get(key) {
      await gate
      const text = records.get(key)
      return text === undefined ? null : new TextEncoder().encode(text)
    },
    async insert(key, value) {
      if (state.failWrites) throw 'vault write refused'
      records.set(key, new TextDecoder().decode(value))
    },
    async save() {
      state.writes += 1
    },
  }
  const vault = createSecureVault({
    isDesktopHost: () => true,
    password: async () => 'visitor-1',
    localDataDir: async () => '/data',
    openStore: async () => store,
    reset: async () => true,
  })
  return {
    vault,
    state,
    /** The stored value of a key, parsed. */
    read: (key: string): unknown => (records.has(key) ? JSON.parse(records.get(key)!) : undefined),
    /** Holds every read until `release` is called. */
    holdReads() {
      gate = new Promise((resolve) => (release = resolve))
      return () => release()
    },
  }
}

/** A vault that is off, as outside the desktop host. */
export const offVault = () =>
  createSecureVault({
    isDesktopHost: () => false,
    password: async () => null,
    localDataDir: async () => '',
    openStore: () => Promise.reject('unreachable'),
    reset: async () => false,
  })
