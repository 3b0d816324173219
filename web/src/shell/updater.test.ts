import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { installFakeHost, removeFakeHost, type FakeHost } from './testing/fakeHost'
import { formatBytes, progressPercent } from './updateProgress'
import type { UpdateHandle } from './host'

const release = (body = ''): UpdateHandle => ({ rid: 7, version: '1.8.0', currentVersion: '1.7.4', body, date: '' })

type Feed = { status?: number; body?: unknown } | 'unreachable'

let updater: typeof import('./updater')
let host: FakeHost
let fetchFeed: ReturnType<typeof vi.fn>

/** A host whose updater offers `offer` (a release, nothing, or a rejection text), and a feed document. */
function setUp(offer: UpdateHandle | null | string, feed: Feed = { body: {} }) {
  host = installFakeHost('main', {
    'plugin:app|version': () => '1.7.4',
    'plugin:updater|check': () => {
      if (typeof offer === 'string') throw offer
      return offer
    },
    'plugin:process|exit': () => null,
    'plugin:process|restart': () => null,
    'plugin:window|close': () => null,
  })
  fetchFeed = vi.fn(async () => {
    if (feed === 'unreachable') throw new TypeError('Failed to fetch')
    const text = typeof feed.body === 'string' ? feed.body : JSON.stringify(feed.body)
    return new Response(text, { status: feed.status ?? 200 })
  })
  vi.stubGlobal('fetch', fetchFeed)
  return {
    offer(next: UpdateHandle | null | string) {
      offer = next
    },
  }
}

const checks = () => host.commandsCalled().filter((c) => c === 'plugin:updater|check').length

beforeEach(async () => {
  vi.useFakeTimers()
  vi.resetModules()
  updater = await import('./updater')
})

afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  removeFakeHost()
})

describe('update check', () => {
  it('offers an optional update 800 ms after start, reading the feed without caching', async () => {
    setUp(release(), { body: { notes: 'Faster rooms' } })
    const stop = updater.startUpdatePolling()
    await vi.advanceTimersByTimeAsync(799)
    expect(checks()).toBe(0)
    await vi.advanceTimersByTimeAsync(1)
    expect(updater.updaterState).toMatchObject({
      state: 'available',
      mandatory: false,
      error: '',
      info: { version: '1.8.0', currentVersion: '1.7.4', notes: 'Faster rooms', date: '' },
    })
    expect(fetchFeed).toHaveBeenCalledWith('http://127.0.0.1:8787/korvex/updates/latest.json', { cache: 'no-store' })
    stop()
  })

  it.each([
    ['a true mandatory', { body: { mandatory: true } }, true, ''],
    ['a mandatory that is not the boolean true', { body: { mandatory: 'true', notes: 'n' } }, false, 'n'],
    ['a feed answering 404', { status: 404, body: { mandatory: true, notes: 'n' } }, false, ''],
    ['an unreachable feed', 'unreachable', false, ''],
    ['a feed that is not JSON', { body: '<html>' }, false, ''],
  ] as const)('%s: mandatory %s, notes %j', async (_name, feed, mandatory, notes) => {
    setUp(release(), feed)
    await updater.checkForUpdate()
    expect(updater.updaterState).toMatchObject({ state: 'available', mandatory, info: { notes } })
  })

  it("prefers the updater's own release notes to the feed's", async () => {
    setUp(release('From the package'), { body: { notes: 'From the feed' } })
    await updater.checkForUpdate()
    expect(updater.updaterState.info?.notes).toBe('From the package')
  })

  it('checks every minute while up to date, and not while a prompt is shown', async () => {
    const feed = setUp(null)
    const stop = updater.startUpdatePolling()
    await vi.advanceTimersByTimeAsync(800)
    expect(updater.updaterState.state).toBe('uptodate')
    await vi.advanceTimersByTimeAsync(120_000)
    expect(checks()).toBe(3)

    feed.offer(release())
    await vi.advanceTimersByTimeAsync(60_000)
    expect([updater.updaterState.state, checks()]).toEqual(['available', 4])
    await vi.advanceTimersByTimeAsync(300_000)
    expect(checks()).toBe(4)

    stop()
    updater.postponeUpdate()
    await vi.advanceTimersByTimeAsync(300_000)
    expect(checks()).toBe(4)
  })

  it('shows a postponed optional update again at the next check; a mandatory one cannot be postponed', async () => {
    setUp(release())
    const stop = updater.startUpdatePolling()
    await vi.advanceTimersByTimeAsync(800)
    updater.postponeUpdate()
    expect(updater.updaterState).toMatchObject({ state: 'idle', info: null, error: '' })
    await updater.acceptUpdate() // the postponed update is forgotten: nothing to install
    expect(host.commandsCalled()).not.toContain('plugin:updater|download_and_install')
    await vi.advanceTimersByTimeAsync(60_000)
    expect(updater.updaterState.state).toBe('available')
    stop()

    setUp(release(), { body: { mandatory: true } })
    await updater.checkForUpdate()
    updater.postponeUpdate()
    expect(updater.updaterState.state).toBe('available')
  })

  it('runs one check at a time', async () => {
    setUp(null)
    await Promise.all([updater.checkForUpdate(), updater.checkForUpdate()])
    expect(checks()).toBe(1)
  })

  it('does nothing outside the host', async () => {
    setUp(release())
    removeFakeHost()
    updater.startUpdatePolling()
    await updater.checkForUpdate()
    await vi.advanceTimersByTimeAsync(120_000)
    expect([updater.updaterState.state, checks()]).toEqual(['idle', 0])
  })
})

describe('update failures', () => {
  it.each([
    ['error sending request for url (https://svc/korvex/updates/latest.json)', 'errorNetwork'],
    ['Connection reset by peer', 'errorNetwork'],
    ['operation TIMEOUT', 'errorNetwork'],
    ['Connection refused', 'errorNetwork'],
    ['host unreachable', 'errorNetwork'],
    ['dns error: no such host', 'errorNetwork'],
    [new TypeError('Failed to fetch'), 'errorNetwork'],
    ['network signature mismatch', 'errorNetwork'],
    ['Invalid signature for the update package', 'errorSignature'],
    ['could not VERIFY the package', 'errorSignature'],
    ['signature verification failed: key id mismatch: the package was signed with another key', 'errorSignature'],
    ['signature does not name this release: it was made for version 1.7.5, the feed offers 9.9.9', 'errorSignature'],
    ['the update package is larger than the 536870912 bytes the updater accepts', 'errorPackageTooLarge'],
    [
      'update endpoint https://network.example/korvex/updates/latest.json sent a release document larger than 1048576 bytes',
      'errorFeedTooLarge',
    ],
    ['Command plugin:updater|check not found', 'errorGeneric'],
    [{ code: 5 }, 'errorGeneric'],
    [null, 'errorGeneric'],
  ])('%j is shown as %s', async (failure, expected) => {
    expect(updater.classifyUpdateError(failure)).toBe(expected)
  })

  it('ends a failed check in the error state, and Retry checks again', async () => {
    const feed = setUp('Connection reset by peer')
    await updater.checkForUpdate()
    expect(updater.updaterState).toMatchObject({ state: 'error', error: 'errorNetwork' })
    feed.offer(null)
    await updater.checkForUpdate()
    expect(updater.updaterState).toMatchObject({ state: 'uptodate', error: '' })
  })
})

describe('download and install', () => {
  function startDownload() {
    let finish!: (failure?: string) => void
    let channel: unknown
    host.handle('plugin:updater|download_and_install', (args) => {
      channel = args.onEvent
      expect(args.rid).toBe(7)
      return new Promise((resolve, reject) => (finish = (failure) => (failure ? reject(failure) : resolve(null))))
    })
    const done = updater.acceptUpdate()
    return {
      send: (message: unknown) => host.sendOnChannel(channel, message),
      finish: async (failure?: string) => {
        finish(failure)
        await done
      },
    }
  }

  it('reports progress, installs, then relaunches the program', async () => {
    setUp(release())
    await updater.checkForUpdate()
    const download = startDownload()
    expect(updater.updaterState).toMatchObject({ state: 'downloading', progress: { downloaded: 0, total: 0 } })
    download.send({ event: 'Started', data: { contentLength: 3 * 1048576 } })
    download.send({ event: 'Progress', data: { chunkLength: 1048576 } })
    download.send({ event: 'Progress', data: { chunkLength: 524288 } })
    expect(updater.updaterState.progress).toEqual({ downloaded: 1572864, total: 3145728 })
    expect(progressPercent(updater.updaterState.progress)).toBe(50)
    expect(host.commandsCalled()).not.toContain('plugin:process|restart')
    download.send({ event: 'Finished' })
    expect(updater.updaterState.state).toBe('installing')
    await download.finish()
    expect(host.commandsCalled().slice(-1)[0]).toBe('plugin:process|restart')
  })

  it('counts the bytes of a download without a content length and stays at 0 %', async () => {
    setUp(release())
    await updater.checkForUpdate()
    const download = startDownload()
    download.send({ event: 'Started', data: {} })
    download.send({ event: 'Progress', data: { chunkLength: 700 } })
    download.send({ event: 'Progress', data: {} })
    download.send({ event: 'Progress', data: { chunkLength: 700 } })
    expect(updater.updaterState.progress).toEqual({ downloaded: 1400, total: 0 })
    expect(progressPercent(updater.updaterState.progress)).toBe(0)
    await download.finish()
  })

  it('ends a refused package in the error state without relaunching', async () => {
    setUp(release(), { body: { mandatory: true } })
    await updater.checkForUpdate()
    const download = startDownload()
    await download.finish('signature verification failed')
    expect(updater.updaterState).toMatchObject({ state: 'error', error: 'errorSignature', mandatory: true })
    expect(host.commandsCalled()).not.toContain('plugin:process|restart')
  })
})

describe('closing from the prompt', () => {
  it('ends the program with code 0, or closes the window when that fails', async () => {
    setUp(null)
    await updater.closeProgram()
    expect(host.calls.slice(-1)[0]).toEqual({ command: 'plugin:process|exit', args: { code: 0 } })

    host.handle('plugin:process|exit', () => {
      throw 'not allowed'
    })
    await updater.closeProgram()
    expect(host.calls.slice(-1)[0]).toEqual({ command: 'plugin:window|close', args: { label: 'main' } })
  })
})

describe('progress figures', () => {
  it.each([
    [0, 0, 0],
    [500, 0, 0],
    [1, 3, 33],
    [2, 3, 66],
    [3, 3, 100],
    [5, 3, 100],
  ])('%i of %i bytes is %i %%', (downloaded, total, percent) => {
    expect(progressPercent({ downloaded, total })).toBe(percent)
  })

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1048575, '1024.0 KB'],
    [1048576, '1.0 MB'],
    [15938355, '15.2 MB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text)
  })
})
