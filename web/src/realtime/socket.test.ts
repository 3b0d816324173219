import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { serviceOrigin } from '@/api/client'
import { CLIENT_ID_STORAGE_KEY, createSocketConnection, getClientId, useSocket, useSocketEvent, type SocketLike } from './socket'

afterEach(() => {
  sessionStorage.clear()
  vi.unstubAllGlobals()
  vi.useRealTimers()
})

describe('the window\'s client id', () => {
  it('is kept in session storage, so a reload of the window presents the same id', () => {
    sessionStorage.setItem(CLIENT_ID_STORAGE_KEY, 'kept-id')
    expect(getClientId()).toBe('kept-id')
  })

  it('is created as a random UUID and stored when absent', () => {
    const id = getClientId()
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(sessionStorage.getItem(CLIENT_ID_STORAGE_KEY)).toBe(id)
    expect(getClientId()).toBe(id)
  })

  it('without a UUID generator still draws from the secure generator, never from Math.random', () => {
    const secure = globalThis.crypto
    const random = vi.spyOn(Math, 'random')
    vi.stubGlobal('crypto', { getRandomValues: (a: Uint8Array) => secure.getRandomValues(a) })
    const id = getClientId()
    expect(id).toMatch(/^[0-9a-f]{32}$/)
    expect(random).not.toHaveBeenCalled()
  })
})

describe('the window\'s connection', () => {
  it('is one socket of namespace /v1 on the service origin with the reconnection policy', () => {
    const { socket, clientId, status } = useSocket()
    expect(useSocket().socket).toBe(socket)
    expect((socket as unknown as { nsp: string }).nsp).toBe('/v1')
    expect((socket.io as unknown as { uri: string }).uri).toBe(`${serviceOrigin}/v1`)
    const manager = socket.io
    expect([manager.reconnection(), manager.reconnectionAttempts(), manager.reconnectionDelay(), manager.reconnectionDelayMax(), manager.timeout()]).toEqual([
      true,
      Infinity,
      800,
      3000,
      8000,
    ])
    expect(manager.opts.transports).toEqual(['websocket', 'polling'])
    expect(manager.opts.autoConnect).toBe(false)
    expect(clientId).toBe(sessionStorage.getItem(CLIENT_ID_STORAGE_KEY))
    expect(status.value).toBe('idle')
  })
})

describe('connect and disconnect', () => {
  function deferred<T>() {
    let resolve!: (value: T) => void
    let reject!: (reason: unknown) => void
    const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)))
    return { promise, resolve, reject }
  }

  function connection(fingerprint: () => Promise<string | null>, roomToken: () => string | null) {
    const conn = createSocketConnection({ url: 'http://127.0.0.1:9/v1', clientId: 'c-1', fingerprint, roomToken })
    const opened = vi.spyOn(conn.socket, 'connect').mockImplementation(() => conn.socket)
    return { conn, opened }
  }

  it('opens one connection for two calls in a row, with the identity read at that moment', async () => {
    const fp = deferred<string | null>()
    const fingerprint = vi.fn(() => fp.promise)
    const { conn, opened } = connection(fingerprint, () => 'room-token')
    const first = conn.connect()
    const second = conn.connect()
    expect(conn.status.value).toBe('connecting')
    fp.resolve('fp-1')
    await Promise.all([first, second])
    expect(fingerprint).toHaveBeenCalledTimes(1)
    expect(opened).toHaveBeenCalledTimes(1)
    expect(conn.socket.auth).toEqual({ token: null, clientId: 'c-1', fingerprint: 'fp-1', roomToken: 'room-token' })
  })

  it('leaves the fingerprint or the room token null when either cannot be read', async () => {
    const { conn } = connection(
      () => Promise.reject(new Error('no fingerprint')),
      () => {
        throw new Error('storage refused')
      },
    )
    await conn.connect()
    expect(conn.socket.auth).toEqual({ token: null, clientId: 'c-1', fingerprint: null, roomToken: null })
  })

  it('a disconnect while the fingerprint is computed cancels the attempt', async () => {
    const fp = deferred<string | null>()
    const { conn, opened } = connection(() => fp.promise, () => null)
    const attempt = conn.connect()
    conn.disconnect()
    fp.resolve('fp-1')
    await attempt
    expect(opened).not.toHaveBeenCalled()
    expect(conn.status.value).toBe('idle')
  })
})

describe('useSocketEvent', () => {
  function countingSocket() {
    const handlers = new Map<string, Set<(...args: any[]) => void>>()
    const socket: SocketLike = {
      on: (event, fn) => handlers.set(event, (handlers.get(event) ?? new Set()).add(fn)),
      off: (event, fn) => fn && handlers.get(event)?.delete(fn),
      emit: () => undefined,
    }
    return { socket, count: (event: string) => handlers.get(event)?.size ?? 0 }
  }

  it('stops listening when its effect scope ends, so a view set up again never listens twice', () => {
    const { socket, count } = countingSocket()
    for (let i = 0; i < 2; i++) {
      const scope = effectScope()
      scope.run(() => useSocketEvent('lobby:occupancy', () => undefined, socket))
      expect(count('lobby:occupancy')).toBe(1)
      scope.stop()
    }
    expect(count('lobby:occupancy')).toBe(0)
  })

  it('outside a scope listens until stopped by hand', () => {
    const { socket, count } = countingSocket()
    const stop = useSocketEvent('chat:message', () => undefined, socket)
    expect(count('chat:message')).toBe(1)
    stop()
    expect(count('chat:message')).toBe(0)
  })
})
