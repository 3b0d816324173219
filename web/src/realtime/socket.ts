// The window's one realtime connection to the service. The store, the media engines and the views of a window
// share it, so the service sees each window as one client (its own client id). The socket object lives as
// long as the page: `disconnect` closes it, and the next `connect` reopens it with a fresh handshake.
import { io, type Socket } from 'socket.io-client'
import { getCurrentScope, onScopeDispose, ref, type Ref } from 'vue'
import { serviceOrigin } from '@/api/client'
import { currentRoomToken } from '@/api/authSession'
import { getDeviceFingerprint } from '@/shell/deviceIdentity'
import type { SocketEventName } from './events'
import { normaliseWireIds } from './wireIds'

/** Session storage is per window, so every window (and every reload of it) keeps its own id. */
export const CLIENT_ID_STORAGE_KEY = 'korvex.clientId'

export const SOCKET_NAMESPACE = '/v1'

export type ConnectionStatus = 'idle' | 'connecting' | 'connected' | 'disconnected' | 'reconnecting'

/** Sent with every connection attempt; `token` is always null (the room token carries the rights). */
export interface HandshakeAuth {
  token: null
  clientId: string
  fingerprint: string | null
  roomToken: string | null
}

/**
 * Connection policy: websocket first, polling as the fallback; reconnect for ever, 800 ms first and growing
 * to at most 3 s between attempts (socket.io adds its usual ±50 % jitter so that a restarted service is not
 * hit by every client at the same instant); give an attempt 8 s.
 */
export function socketOptions() {
  return {
    autoConnect: false,
    transports: ['websocket', 'polling'],
    reconnection: true,
    reconnectionAttempts: Infinity,
    reconnectionDelay: 800,
    reconnectionDelayMax: 3000,
    timeout: 8000,
  }
}

/** The socket operations the rest of the client relies on (the real socket, or a stand-in in tests). */
/* eslint-disable @typescript-eslint/no-explicit-any -- each listener names the payload it expects; only `any`
   lets all of them in, as socket.io's own types do */
export interface SocketLike {
  on(event: string, listener: (...args: any[]) => void): unknown
  off(event: string, listener?: (...args: any[]) => void): unknown
  emit(event: string, ...args: any[]): unknown
}
/* eslint-enable @typescript-eslint/no-explicit-any */

export interface SocketConnection {
  socket: Socket
  status: Readonly<Ref<ConnectionStatus>>
  clientId: string
  /** Opens the connection unless it is open or being opened; resolves once the attempt has started. */
  connect(): Promise<void>
  /** Closes the connection (also an attempt in progress) and returns to "idle". */
  disconnect(): void
}

export interface ConnectionSources {
  /** The namespace's address: origin followed by the namespace. */
  url: string
  clientId: string
  fingerprint(): Promise<string | null>
  roomToken(): string | null
}

// The id names this window to the service for rejoining: it must not be guessable, so it always comes from the
// platform's secure generator (randomUUID needs a secure context; getRandomValues does not).
function newClientId(): string {
  const c = globalThis.crypto
  if (typeof c.randomUUID === 'function') return c.randomUUID()
  const bytes = c.getRandomValues(new Uint8Array(16))
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')
}

/** This window's client id, created and stored on first use. */
export function getClientId(): string {
  try {
    const stored = sessionStorage.getItem(CLIENT_ID_STORAGE_KEY)
    if (stored) return stored
  } catch {
    // Unreadable storage: the id below lives as long as this page.
  }
  const id = newClientId()
  try {
    sessionStorage.setItem(CLIENT_ID_STORAGE_KEY, id)
  } catch {
    // Not stored: a reload will present a new id.
  }
  return id
}

export function createSocketConnection(sources: ConnectionSources): SocketConnection {
  const status = ref<ConnectionStatus>('idle')
  const socket = io(sources.url, {
    ...socketOptions(),
    auth: { token: null, clientId: sources.clientId, fingerprint: null, roomToken: null } satisfies HandshakeAuth,
  })

  readIdsAsText(socket)

  // After `disconnect` the status stays "idle" whatever the socket reports while closing.
  const report = (next: ConnectionStatus) => {
    if (status.value !== 'idle') status.value = next
  }
  socket.on('connect', () => {
    status.value = 'connected'
  })
  socket.on('disconnect', () => report('disconnected'))
  socket.on('connect_error', () => report('reconnecting'))
  socket.io.on('reconnect_attempt', () => report('reconnecting'))

  async function connect(): Promise<void> {
    // `active` holds while the socket is open or its manager is still retrying.
    if (socket.connected || socket.active || status.value === 'connecting') return
    status.value = 'connecting'
    let fingerprint: string | null
    try {
      fingerprint = await sources.fingerprint()
    } catch {
      fingerprint = null
    }
    // A `disconnect` while the fingerprint was computed cancels this attempt.
    if (status.value !== 'connecting') return
    let roomToken: string | null
    try {
      roomToken = sources.roomToken()
    } catch {
      roomToken = null
    }
    // Read now and reused unchanged by the automatic reconnections that follow.
    socket.auth = { token: null, clientId: sources.clientId, fingerprint, roomToken } satisfies HandshakeAuth
    socket.connect()
  }

  function disconnect(): void {
    if (socket.active || socket.connected) socket.disconnect()
    status.value = 'idle'
  }

  return { socket, status, clientId: sources.clientId, connect, disconnect }
}

/**
 * Every event and every answer the socket delivers has its ids as text before a listener or a caller reads
 * it. A catch-all listener registered first runs before the event's own listeners on the same payload.
 */
function readIdsAsText(socket: Socket): void {
  socket.onAny((_event: string, ...args: unknown[]) => {
    for (const arg of args) normaliseWireIds(arg)
  })
  const emit = socket.emit.bind(socket)
  socket.emit = ((event: string, ...args: unknown[]) => {
    const answer = args[args.length - 1]
    if (typeof answer === 'function') {
      args[args.length - 1] = (...reply: unknown[]) => (answer as (...r: unknown[]) => void)(...reply.map(normaliseWireIds))
    }
    return emit(event, ...args)
  }) as Socket['emit']
}

let windowConnection: SocketConnection | null = null

/** The window's connection, created (not connected) on first use. */
export function useSocket(): SocketConnection {
  if (!windowConnection) {
    windowConnection = createSocketConnection({
      url: serviceOrigin + SOCKET_NAMESPACE,
      clientId: getClientId(),
      fingerprint: getDeviceFingerprint,
      roomToken: currentRoomToken,
    })
  }
  return windowConnection
}

/**
 * Listens to a socket event for as long as the calling effect scope (component, composable) lives, so a
 * view that is set up again never leaves a second handler behind. Returns the function that stops early.
 */
export function useSocketEvent<P = unknown>(
  name: SocketEventName | 'connect' | 'disconnect',
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- an ack or further arguments, as the event has them
  handler: (payload: P, ...rest: any[]) => void,
  socket: SocketLike = useSocket().socket,
): () => void {
  socket.on(name, handler)
  const stop = () => {
    socket.off(name, handler)
  }
  if (getCurrentScope()) onScopeDispose(stop)
  return stop
}
