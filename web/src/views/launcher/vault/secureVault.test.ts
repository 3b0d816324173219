import { afterEach, describe, expect, it } from 'vitest'
import { installFakeHost, removeFakeHost, type FakeHost } from '@/shell/testing/fakeHost'
import { createSecureVault, hostVaultDeps, vaultSnapshotPath } from './secureVault'

afterEach(() => removeFakeHost())

interface HostVault {
  /** Answers of `initialize`, one per attempt: true opens, a text rejects with it. */
  opens?: Array<true | string>
  /** Answer of the reset command: a boolean, or a text to reject with. */
  reset?: boolean | string
  folder?: string | Error
}

/** The host's vault plugin and reset command over one in-memory store, recording what the page asked. */
function hostWithVault({ opens = [true], reset = true, folder = '/home/u/.local/share/com.korvex.desktop' }: HostVault = {}) {
  const records = new Map<string, number[]>()
  const saved: string[] = []
  const log: string[] = []
  let attempt = 0
  const host: FakeHost = installFakeHost('main', {
    'plugin:path|resolve_directory': () => {
      if (folder instanceof Error) throw 'no such folder'
      return folder
    },
    'plugin:vault|initialize': () => {
      const answer = opens[Math.min(attempt++, opens.length - 1)]
      if (answer !== true) throw answer
      return 7
    },
    'plugin:vault|load_client': () => {
      throw 'client not found'
    },
    'plugin:vault|create_client': () => null,
    'plugin:vault|get_store_record': ({ key }) => records.get(String(key)) ?? null,
    'plugin:vault|save_store_record': async ({ key, value }) => {
      log.push(`insert ${String(key)}`)
      await new Promise((resolve) => setTimeout(resolve, 5))
      records.set(String(key), value as number[])
    },
    'plugin:vault|save': async () => {
      log.push('save')
      await new Promise((resolve) => setTimeout(resolve, 5))
      saved.push([...records.keys()].join())
    },
    reset_stronghold_vault: () => {
      if (typeof reset === 'string') throw reset
      return reset
    },
  })
  const opened = () => host.calls.filter((c) => c.command === 'plugin:vault|initialize')
  const resets = () => host.commandsCalled().filter((c) => c === 'reset_stronghold_vault').length
  return { host, records, log, saved, opened, resets }
}

const vaultWith = (password: string | null = 'visitor-abc') =>
  createSecureVault({ ...hostVaultDeps, password: async () => password })

describe('opening the vault', () => {
  it.each<{ name: string; setup: HostVault; password?: string | null; open: boolean; resets: number; attempts: number }>([
    { name: 'opens at the first attempt', setup: {}, open: true, resets: 0, attempts: 1 },
    {
      name: 'a snapshot that will not open is reset once and opens at the retry',
      setup: { opens: ['snapshot is damaged', true] },
      open: true,
      resets: 1,
      attempts: 2,
    },
    {
      name: 'a second failure leaves the vault off',
      setup: { opens: ['wrong password', 'wrong password'] },
      open: false,
      resets: 1,
      attempts: 2,
    },
    {
      name: 'a reset that answers false still gets its retry',
      setup: { opens: ['in use', 'in use'], reset: false },
      open: false,
      resets: 1,
      attempts: 2,
    },
    {
      name: 'a reset that cannot be asked ends the opening',
      setup: { opens: ['damaged', true], reset: 'Command reset_stronghold_vault not found' },
      open: false,
      resets: 1,
      attempts: 1,
    },
    { name: 'no password: off, nothing reset or opened', setup: {}, password: null, open: false, resets: 0, attempts: 0 },
    {
      name: 'no data folder: off, nothing reset or opened',
      setup: { folder: new Error('none') },
      open: false,
      resets: 0,
      attempts: 0,
    },
  ])('$name', async ({ setup, password, open, resets, attempts }) => {
    const fake = hostWithVault(setup)
    const vault = vaultWith(password === undefined ? 'visitor-abc' : password)
    expect(!!(await vault.open())).toBe(open)
    expect(vault.isOff()).toBe(!open)
    expect(fake.resets()).toBe(resets)
    expect(fake.opened()).toHaveLength(attempts)
    // Off means reads give nothing and writes report failure.
    if (!open) {
      expect(await vault.readText('k')).toBeNull()
      expect(await vault.setJson('k', [1])).toBe(false)
    }
  })

  it('is off outside the desktop host without asking anything', async () => {
    const vault = vaultWith()
    expect(await vault.open()).toBeNull()
    expect(await vault.getJson('korvex.savedLogins')).toBeNull()
    expect(await vault.setJson('korvex.savedLogins', {})).toBe(false)
    expect(vault.isOff()).toBe(true)
  })

  it('opens once for every caller, with the snapshot in the data folder and its own client', async () => {
    const fake = hostWithVault({ folder: 'C:\\Users\\Sara\\AppData\\Local\\com.korvex.desktop\\\\' })
    const vault = vaultWith()
    await Promise.all([vault.open(), vault.getJson('a'), vault.setJson('b', 1), vault.open()])
    expect(fake.opened().map((c) => c.args)).toEqual([
      { snapshotPath: 'C:/Users/Sara/AppData/Local/com.korvex.desktop/korvex-vault.hold', password: 'visitor-abc' },
    ])
    // The client could not be loaded, so it was created.
    expect(fake.host.commandsCalled()).toContain('plugin:vault|create_client')
  })
})

describe('records', () => {
  it('keeps JSON as UTF-8, reads a missing or broken record as null', async () => {
    const fake = hostWithVault()
    const vault = vaultWith()
    expect(await vault.setJson('korvex.savedLogins', { سارة: { roomPassword: 'p — س' } })).toBe(true)
    expect(await vault.getJson('korvex.savedLogins')).toEqual({ سارة: { roomPassword: 'p — س' } })
    expect(await vault.getJson('missing')).toBeNull()
    fake.records.set('broken', Array.from(new TextEncoder().encode('{not json')))
    expect(await vault.getJson('broken')).toBeNull()
    expect(await vault.writeText('empty', null)).toBe(true)
    expect(await vault.readText('empty')).toBeNull()
  })

  it('writes one after another, each record with its own save', async () => {
    const fake = hostWithVault()
    const vault = vaultWith()
    await Promise.all([vault.setJson('rootSavedLogins', []), vault.setJson('customerSavedLogins', [])])
    expect(fake.log).toEqual(['insert rootSavedLogins', 'save', 'insert customerSavedLogins', 'save'])
  })

  it('a failed write answers false and does not hold up the next one', async () => {
    const fake = hostWithVault()
    let saves = 0
    fake.host.handle('plugin:vault|save', () => {
      if (saves++ === 0) throw 'disk full'
      return null
    })
    const vault = vaultWith()
    expect(await Promise.all([vault.setJson('a', 1), vault.setJson('b', 2)])).toEqual([false, true])
  })
})

describe('the snapshot path', () => {
  it.each([
    ['/home/u/.local/share/com.korvex.desktop', '/home/u/.local/share/com.korvex.desktop/korvex-vault.hold'],
    ['/home/u/app/', '/home/u/app/korvex-vault.hold'],
    ['C:\\Users\\U\\AppData\\Local\\com.korvex.desktop\\', 'C:/Users/U/AppData/Local/com.korvex.desktop/korvex-vault.hold'],
  ])('%s', (folder, expected) => {
    expect(vaultSnapshotPath(folder)).toBe(expected)
  })
})
