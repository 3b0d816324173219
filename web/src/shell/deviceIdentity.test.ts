import { beforeEach, describe, expect, it, vi } from 'vitest'

const host = vi.hoisted(() => ({ isDesktopHost: vi.fn<() => boolean>(), invoke: vi.fn() }))
const library = vi.hoisted(() => ({ load: vi.fn() }))

vi.mock('./host', () => host)
vi.mock('@fingerprintjs/fingerprintjs', () => ({ ...library, default: library }))

const HARDWARE_ID = 'a'.repeat(64)

/** A window's first computation: the module (and its memo) is loaded afresh. */
async function freshWindow() {
  vi.resetModules()
  return import('./deviceIdentity')
}

type Host = 'outside' | { answers: unknown } | { fails: string }
type Library = { visitorId: string } | 'load fails' | 'get fails'

function arrange(h: Host, lib: Library) {
  host.isDesktopHost.mockReturnValue(h !== 'outside')
  if (h !== 'outside') {
    if ('fails' in h) host.invoke.mockRejectedValue(h.fails)
    else host.invoke.mockResolvedValue(h.answers)
  }
  if (lib === 'load fails') library.load.mockRejectedValue(new Error('blocked'))
  else
    library.load.mockResolvedValue({
      get: lib === 'get fails' ? vi.fn().mockRejectedValue(new Error('no canvas')) : vi.fn().mockResolvedValue(lib),
    })
}

beforeEach(() => {
  vi.clearAllMocks()
})

describe('getDeviceFingerprint', () => {
  it.each<{ name: string; host: Host; library: Library; id: string | null; libraryLoaded: boolean }>([
    { name: 'the host id', host: { answers: HARDWARE_ID }, library: { visitorId: 'v1' }, id: HARDWARE_ID, libraryLoaded: false },
    { name: 'a 16-character host id', host: { answers: 'b'.repeat(16) }, library: { visitorId: 'v1' }, id: 'b'.repeat(16), libraryLoaded: false },
    { name: 'the visitor id after a short host id', host: { answers: 'b'.repeat(15) }, library: { visitorId: 'v1' }, id: 'v1', libraryLoaded: true },
    { name: 'the visitor id after an empty host id', host: { answers: '' }, library: { visitorId: 'v1' }, id: 'v1', libraryLoaded: true },
    { name: 'the visitor id after a host answer that is no text', host: { answers: null }, library: { visitorId: 'v1' }, id: 'v1', libraryLoaded: true },
    { name: 'the visitor id after a failing host', host: { fails: 'Command failed' }, library: { visitorId: 'v1' }, id: 'v1', libraryLoaded: true },
    { name: 'the visitor id outside the host', host: 'outside', library: { visitorId: 'v1' }, id: 'v1', libraryLoaded: true },
    { name: 'null for an empty visitor id', host: 'outside', library: { visitorId: '' }, id: null, libraryLoaded: true },
    { name: 'null when the library does not load', host: 'outside', library: 'load fails', id: null, libraryLoaded: true },
    { name: 'null when the library fails to compute', host: { answers: '' }, library: 'get fails', id: null, libraryLoaded: true },
  ])('gives $name', async ({ host: h, library: lib, id, libraryLoaded }) => {
    arrange(h, lib)
    const { getDeviceFingerprint } = await freshWindow()
    expect(await getDeviceFingerprint()).toBe(id)
    expect(host.invoke).toHaveBeenCalledTimes(h === 'outside' ? 0 : 1)
    if (h !== 'outside') expect(host.invoke).toHaveBeenCalledWith('get_hardware_fingerprint')
    expect(library.load).toHaveBeenCalledTimes(libraryLoaded ? 1 : 0)
  })

  it('loads the library with its usage report switched off', async () => {
    arrange('outside', { visitorId: 'v1' })
    const { getDeviceFingerprint } = await freshWindow()
    await getDeviceFingerprint()
    expect(library.load).toHaveBeenCalledWith(expect.objectContaining({ monitoring: false }))
  })

  it('computes once per window: concurrent and later callers share the promise, a null one too', async () => {
    arrange({ answers: '' }, { visitorId: '' })
    const { getDeviceFingerprint } = await freshWindow()
    const first = getDeviceFingerprint()
    expect(getDeviceFingerprint()).toBe(first)
    expect(await first).toBeNull()
    arrange({ answers: HARDWARE_ID }, { visitorId: 'v2' })
    expect(await getDeviceFingerprint()).toBeNull()
    expect(host.invoke).toHaveBeenCalledTimes(1)
    expect(library.load).toHaveBeenCalledTimes(1)
  })
})
