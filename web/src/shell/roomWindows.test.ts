import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { encodeJoinPayload, type JoinPayload } from './joinPayload'
import { installFakeHost, removeFakeHost } from './testing/fakeHost'

/** A host that keeps a list of window labels the way the real one does. */
function hostWithWindows(...labels: string[]) {
  const open = ['main', ...labels]
  const host = installFakeHost('main', {
    'plugin:window|get_all_windows': () => [...open],
    'plugin:webview|create_webview_window': (args) => {
      const label = String(args.label)
      if (open.includes(label)) throw `a window labelled \`${label}\` already exists`
      open.push(label)
      return null
    },
  })
  const created = () => host.calls.filter((c) => c.command === 'plugin:webview|create_webview_window')
  return { host, open, created }
}

const payload = (roomId: number | undefined, username?: string): JoinPayload =>
  ({ roomId, user: { username, avatar: 1, type: 'guest' } }) as JoinPayload

// Each test gets a window instance of its own: nothing remembered, nothing queued.
let rooms: typeof import('./roomWindows')
beforeEach(async () => {
  vi.resetModules()
  rooms = await import('./roomWindows')
})
afterEach(() => {
  removeFakeHost()
  vi.restoreAllMocks()
})

describe('listing room windows', () => {
  it('lists only "room-" windows, in the host order, with the room id the label carries', async () => {
    hostWithWindows(
      'room-12-1700000000000-5',
      'roomy-3-1-1',
      'room-0-1-1',
      'room-abc-1-2',
      'room--5-1-2',
      'room-',
      'room-Infinity-1-1',
      'room-3-1-999',
    )
    const listed = (await rooms.listRoomWindows()).map(({ label, roomId, window }) => ({
      label,
      roomId,
      same: window.label === label,
    }))
    expect(listed).toEqual([
      { label: 'room-12-1700000000000-5', roomId: 12, same: true },
      { label: 'room-0-1-1', roomId: null, same: true },
      { label: 'room-abc-1-2', roomId: null, same: true },
      { label: 'room--5-1-2', roomId: null, same: true },
      { label: 'room-', roomId: null, same: true },
      { label: 'room-Infinity-1-1', roomId: null, same: true },
      { label: 'room-3-1-999', roomId: 3, same: true },
    ])
  })

  it('is empty outside the host and when the host cannot answer', async () => {
    expect(await rooms.listRoomWindows()).toEqual([])
    const { host } = hostWithWindows('room-1-1-1')
    host.handle('plugin:window|get_all_windows', () => {
      throw 'window not found'
    })
    expect(await rooms.listRoomWindows()).toEqual([])
  })
})

describe('opening a room window', () => {
  it('creates the labelled, titled (the name isolated), maximised frameless window at the payload address', async () => {
    const { created } = hostWithWindows()
    vi.spyOn(Date, 'now').mockReturnValue(1700000000123)
    vi.spyOn(Math, 'random').mockReturnValue(0.9999)
    const p = payload(42, 'سارا')
    const win = await rooms.openRoomWindow(p)
    expect(win?.label).toBe('room-42-1700000000123-999')
    expect(created()[0].args).toEqual({
      label: 'room-42-1700000000123-999',
      url: `/room?p=${encodeURIComponent(encodeJoinPayload(p))}`,
      title: 'Korvex — \u2068سارا\u2069',
      width: 1280,
      height: 800,
      minWidth: 1024,
      minHeight: 700,
      decorations: false,
      resizable: true,
      maximized: true,
      center: true,
    })
  })

  it('titles a window without a user name "Korvex — Room" and labels a payload without room id with 0', async () => {
    const { created } = hostWithWindows('room-0-5-5')
    vi.spyOn(Math, 'random').mockReturnValue(0)
    const win = await rooms.openRoomWindow(payload(undefined))
    expect(win?.label).toMatch(/^room-0-\d+-0$/)
    expect(created()[0].args.title).toBe('Korvex — Room')
  })

  it.each([
    ['a third room window', ['room-5-1-1', 'room-6-1-1'], 7, false],
    ['a second window for the same room', ['room-5-1-1'], 5, false],
    ['a second window for another room', ['room-5-1-1'], 6, true],
    ['a second window without room id beside one without', ['room-0-1-1'], undefined, true],
    ['a window whose label hides its room', ['room-x-1-1'], 9, true],
  ])('%s: opened = %s', async (_name, existing, roomId, opens) => {
    const { created } = hostWithWindows(...existing)
    const win = await rooms.openRoomWindow(payload(roomId, 'u'))
    expect(win !== undefined).toBe(opens)
    expect(created()).toHaveLength(opens ? 1 : 0)
  })

  it('lets only one of two quick calls pass the limit', async () => {
    const { created } = hostWithWindows('room-5-1-1')
    const results = await Promise.all([rooms.openRoomWindow(payload(6, 'a')), rooms.openRoomWindow(payload(7, 'b'))])
    expect(results.filter(Boolean)).toHaveLength(1)
    expect(created()).toHaveLength(1)
  })

  it('opens one window for two quick calls for the same room', async () => {
    const { open } = hostWithWindows()
    await Promise.all([rooms.openRoomWindow(payload(8, 'a')), rooms.openRoomWindow(payload(8, 'a'))])
    expect(open.filter((l) => l.startsWith('room-8-'))).toHaveLength(1)
  })

  it('returns nothing outside the host or when the host refuses', async () => {
    expect(await rooms.openRoomWindow(payload(1, 'a'))).toBeUndefined()
    const { host } = hostWithWindows()
    host.handle('plugin:webview|create_webview_window', () => {
      throw 'windows show only the application\'s own pages'
    })
    expect(await rooms.openRoomWindow(payload(1, 'a'))).toBeUndefined()
    expect(rooms.getActiveRoomMeta()).toBeNull()
  })
})

describe('the remembered active room', () => {
  it('remembers the room opened last and forgets it only when that window goes', async () => {
    const { host } = hostWithWindows()
    const first = await rooms.openRoomWindow(payload(1, 'ali'))
    const second = await rooms.openRoomWindow(payload(2, 'mona'))
    expect(rooms.getActiveRoomMeta()).toEqual({ roomId: 2, username: 'mona' })

    host.fire('window:destroyed', { label: first?.label })
    expect(rooms.getActiveRoomMeta()).toEqual({ roomId: 2, username: 'mona' })

    host.fire('window:creation-error', { label: second?.label, error: 'failed' })
    expect(rooms.getActiveRoomMeta()).toBeNull()
    expect(host.listenerCount('window:destroyed') + host.listenerCount('window:creation-error')).toBe(0)
  })

  it('finds a room window opened by an earlier launcher, without its user name', async () => {
    hostWithWindows('room-9-1-1', 'room-3-1-1')
    expect(await rooms.hasOpenRoomWindow()).toBe(true)
    expect(rooms.getActiveRoomMeta()).toEqual({ roomId: 9 })
  })

  it('forgets the remembered room when no room window exists any more', async () => {
    const { open } = hostWithWindows()
    await rooms.openRoomWindow(payload(4, 'x'))
    open.splice(1) // closed without this window hearing of it
    expect(await rooms.hasOpenRoomWindow()).toBe(false)
    expect(rooms.getActiveRoomMeta()).toBeNull()
  })
})
