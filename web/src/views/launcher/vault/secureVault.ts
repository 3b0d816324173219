// The launcher's encrypted vault: the only place remembered passwords are kept. The host's vault plugin holds
// one snapshot file under the application's local data folder; its password is the browser fingerprint's
// visitor id, so the file opens only on the machine (and web view) that wrote it. A snapshot that will not
// open (the visitor id changed, the file is damaged) is deleted once through the host and started afresh;
// when that fails too, or the password cannot be computed, the window simply works without remembered logins.
import { getBrowserVisitorId } from '@/shell/deviceIdentity'
import { isDesktopHost, path, resetStrongholdVault, vault, type VaultStore } from '@/shell/host'

export const VAULT_SNAPSHOT_FILE = 'korvex-vault.hold'
export const VAULT_CLIENT = 'korvex-client'

/** Performance entry that measures the vault's opening (the benchmark reads it). */
export const VAULT_OPEN_MEASURE = 'korvex:vault-open'

export interface SecureVaultDeps {
  isDesktopHost(): boolean
  /** The vault password; null or "" when it cannot be computed. */
  password(): Promise<string | null>
  localDataDir(): Promise<string>
  openStore(snapshotPath: string, password: string, client: string): Promise<VaultStore>
  /** Deletes the snapshot file; the answer does not matter, a rejection means the host could not be asked. */
  reset(): Promise<unknown>
}

export const hostVaultDeps: SecureVaultDeps = {
  isDesktopHost,
  password: getBrowserVisitorId,
  localDataDir: path.appLocalDataDir,
  openStore: vault.openStore,
  reset: resetStrongholdVault,
}

/** The snapshot's path in the folder the web view reports: "/" separators, no trailing separator. */
export function vaultSnapshotPath(folder: string): string {
  return `${folder.replace(/\\/g, '/').replace(/\/+$/, '')}/${VAULT_SNAPSHOT_FILE}`
}

function mark(name: string): void {
  try {
    performance.mark(name)
  } catch {
    // Timing marks are only for the benchmark.
  }
}

function measureOpen(): void {
  try {
    performance.measure(VAULT_OPEN_MEASURE, `${VAULT_OPEN_MEASURE}:start`)
  } catch {
    // As above.
  }
}

export function createSecureVault(deps: SecureVaultDeps = hostVaultDeps) {
  let opening: Promise<VaultStore | null> | null = null
  let off = false
  // Each write stores one record and then saves the whole snapshot; chaining them keeps a second save from
  // starting while the first is still writing the file.
  let writes: Promise<unknown> = Promise.resolve()

  async function attempt(snapshotPath: string, password: string): Promise<VaultStore | null> {
    try {
      return await deps.openStore(snapshotPath, password, VAULT_CLIENT)
    } catch {
      return null
    }
  }

  async function openOnce(): Promise<VaultStore | null> {
    if (!deps.isDesktopHost()) return null
    let password: string | null
    let snapshotPath: string
    try {
      password = await deps.password()
      if (!password) return null
      snapshotPath = vaultSnapshotPath(await deps.localDataDir())
    } catch {
      return null
    }
    const first = await attempt(snapshotPath, password)
    if (first) return first
    try {
      await deps.reset()
    } catch {
      return null
    }
    return attempt(snapshotPath, password)
  }

  /** Opens the vault once per window; every caller shares the one opening. Null when the vault is off. */
  function open(): Promise<VaultStore | null> {
    if (!opening) {
      mark(`${VAULT_OPEN_MEASURE}:start`)
      opening = openOnce().then((store) => {
        off = !store
        measureOpen()
        return store
      })
    }
    return opening
  }

  async function readText(key: string): Promise<string | null> {
    const store = await open()
    if (!store) return null
    try {
      const bytes = await store.get(key)
      if (!bytes || bytes.length === 0) return null
      return new TextDecoder().decode(bytes)
    } catch {
      return null
    }
  }

  function writeText(key: string, value: string | null | undefined): Promise<boolean> {
    const run = async () => {
      const store = await open()
      if (!store) return false
      try {
        await store.insert(key, new TextEncoder().encode(value ?? ''))
        await store.save()
        return true
      } catch {
        return false
      }
    }
    const result = writes.then(run, run)
    writes = result
    return result
  }

  async function getJson(key: string): Promise<unknown> {
    const text = await readText(key)
    if (text === null) return null
    try {
      return JSON.parse(text) as unknown
    } catch {
      return null
    }
  }

  function setJson(key: string, value: unknown): Promise<boolean> {
    let text: string
    try {
      text = JSON.stringify(value) ?? ''
    } catch {
      return Promise.resolve(false)
    }
    return writeText(key, text)
  }

  return {
    open,
    /** True once the opening has ended without a store (outside the host, no password, or it failed twice). */
    isOff: () => off,
    readText,
    writeText,
    getJson,
    setJson,
  }
}

export type SecureVault = ReturnType<typeof createSecureVault>

/** This window's vault. */
export const secureVault: SecureVault = createSecureVault()
