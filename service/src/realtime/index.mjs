// The realtime half of the stand-in: the socket.io server with the namespace "/v1" that room windows and the
// launcher connect to, on the stand-in's own HTTP server, plus its control interface under
// /__control/realtime/ (see control.mjs).
//
// Attach it after the server's own request listener exists: socket.io and the control interface each take
// their own paths and hand every other request to the listeners that were there before them.
import { Server } from 'socket.io'
import { isAllowedOrigin } from '../http.mjs'
import { CONTROL_PREFIX, createControlHandler, createRecorder } from './control.mjs'
import { createHub } from './hub.mjs'
import { CALL_RING_MS } from './calls.mjs'

export const NAMESPACE = '/v1'
/** The largest socket message the stand-in takes (a chat message carrying a voice note of two minutes). */
const VOICE_NOTE_PAYLOAD_BYTES = 8 * 1024 * 1024

const PRIVATE_ADDRESS = /^(127\.|10\.|192\.168\.|172\.(1[6-9]|2\d|3[01])\.|::1$|fc|fd)/i

function peerAddress(socket) {
  const raw = socket.handshake.address ?? ''
  return raw.startsWith('::ffff:') ? raw.slice(7) : raw
}

const text = (value, max) => (typeof value === 'string' && value !== '' && value.length <= max ? value : null)

/**
 * Attaches the realtime service to `httpServer`.
 * `store`: the stand-in's state ({db, tokens}); `db.rooms`, `db.presence`, `db.bans`, the room accounts and
 * roots are read live, so a state reset applies at once.
 * Options: `events` (the REST side's EventEmitter: kicks, bans, broadcasts, settings and cleared histories
 * reach the rooms), `allowedOrigins` (extra origins besides korvex://app and loopback ones),
 * `rejoinGraceMs` (how long a dropped client keeps its place, default 120 s), `gateTimeoutMs` (how long a
 * gated join waits for staff, default 60 s), `recentMessages` (lines in a snapshot, default 50), `callRingMs`
 * (how long a private call rings before it ends unanswered, default 30 s), `control` (mount the control
 * interface, default true).
 */
export function attachRealtime(httpServer, store, options = {}) {
  const {
    events = null,
    allowedOrigins = [],
    rejoinGraceMs = 120_000,
    gateTimeoutMs = 60_000,
    recentMessages = 50,
    callRingMs = CALL_RING_MS,
    control = true,
  } = options
  const recorder = createRecorder()

  let api = null
  if (control) {
    const handleControl = createControlHandler({
      recorder,
      push: (body) => api.push(body),
      disconnect: (body) => api.disconnect(body),
      snapshot: () => api.snapshot(),
      reset: () => api.reset(),
      configure: (body) => api.configure(body),
    })
    const earlier = httpServer.listeners('request').slice()
    httpServer.removeAllListeners('request')
    httpServer.on('request', (req, res) => {
      const url = new URL(req.url ?? '/', 'http://stand-in')
      if (url.pathname === CONTROL_PREFIX || url.pathname.startsWith(`${CONTROL_PREFIX}/`)) {
        void handleControl(req, res, url)
        return
      }
      for (const listener of earlier) listener.call(httpServer, req, res)
    })
  }

  const allowed = (origin) => isAllowedOrigin(origin, allowedOrigins)
  const io = new Server(httpServer, {
    serveClient: false,
    // Voice notes travel inside chat messages as data URLs: two minutes of the browser recorder's default
    // output come to about 2.6 MB of text, above socket.io's 1 MB default, which would drop the connection.
    maxHttpBufferSize: VOICE_NOTE_PAYLOAD_BYTES,
    // Polling requests need CORS; a websocket is checked by its Origin below, since browsers apply no CORS to
    // it and any page could otherwise open a socket to this loopback service.
    cors: { origin: (origin, callback) => callback(null, !origin || allowed(origin)) },
    allowRequest: (req, callback) => {
      const origin = req.headers.origin
      if (origin && !allowed(origin)) return callback('origin not allowed', false)
      if (recorder.refusing()) return callback('service unavailable', false)
      callback(null, true)
    },
  })
  const nsp = io.of(NAMESPACE)
  const hub = createHub({ nsp, store, rejoinGraceMs, gateTimeoutMs, recentLimit: recentMessages, callRingMs })
  const stopListening = hub.listenTo(events)

  // The handshake identity: a client id is required; the fingerprint and the room token are kept as given
  // and checked where they grant something (bans, a non-guest join, a rejoin).
  nsp.use((socket, next) => {
    const auth = socket.handshake.auth ?? {}
    const clientId = text(typeof auth.clientId === 'string' ? auth.clientId.trim() : null, 128)
    if (!clientId) return next(new Error('INVALID_PAYLOAD'))
    const ip = peerAddress(socket)
    socket.data = {
      clientId,
      fingerprint: text(auth.fingerprint, 256),
      roomToken: text(auth.roomToken, 256),
      ip,
      location: PRIVATE_ADDRESS.test(ip) ? 'Local' : '',
      roomId: null,
    }
    next()
  })

  const notSupported = (ack) => {
    if (typeof ack === 'function') {
      ack({ ok: false, error: { code: 'NOT_SUPPORTED', message: 'The stand-in does not answer this request.' } })
    }
  }

  nsp.on('connection', (socket) => {
    recorder.record(socket, 'connection', socket.handshake.auth)
    socket.onAny((event, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args[args.length - 1] : undefined
      const payload = typeof args[0] === 'function' ? undefined : args[0]
      recorder.record(socket, event, payload)
      if (!(event in hub.handlers)) recorder.intercept(socket, event, payload, ack, (_p, a) => notSupported(a))
    })
    for (const [event, handler] of Object.entries(hub.handlers)) {
      socket.on(event, (...args) => {
        const ack = typeof args[args.length - 1] === 'function' ? args[args.length - 1] : undefined
        const payload = typeof args[0] === 'function' ? undefined : args[0]
        recorder.intercept(socket, event, payload, ack, (p, a) => handler(socket, p, a))
      })
    }
    socket.on('disconnect', () => hub.dropped(socket))
  })

  const targets = ({ clientId = null, roomId = null } = {}) =>
    [...nsp.sockets.values()].filter(
      (s) => (!clientId || s.data.clientId === clientId) && (roomId === null || roomId === undefined || s.data.roomId === Number(roomId)),
    )

  api = {
    io,
    namespace: nsp,
    recorder,
    /** Sends `event` with `payload` to the sockets of `clientId`, of `roomId`, or (`all`) to every socket. */
    push({ event, payload = null, clientId = null, roomId = null, all = false } = {}) {
      if (typeof event !== 'string' || !event) throw new TypeError('push needs an event name')
      if (!clientId && (roomId === null || roomId === undefined) && !all) throw new TypeError('push needs clientId, roomId or all')
      const sockets = targets({ clientId, roomId })
      for (const s of sockets) s.emit(event, payload)
      return sockets.length
    },
    /**
     * Drops the connections of `clientId` (every connection without it) the way a network failure would:
     * the clients reconnect by themselves. With `refuseMs`, new connections are refused for that long.
     */
    disconnect({ clientId = null, refuseMs = 0 } = {}) {
      if (refuseMs) recorder.refuseFor(refuseMs)
      const sockets = targets({ clientId })
      for (const s of sockets) s.conn.close()
      return sockets.length
    },
    snapshot() {
      return {
        ...hub.state(),
        sockets: [...nsp.sockets.values()].map((s) => ({
          socketId: s.id,
          clientId: s.data.clientId,
          roomId: s.data.roomId,
          fingerprint: s.data.fingerprint,
          hasRoomToken: !!s.data.roomToken,
        })),
        refusingConnections: recorder.refusing(),
      }
    },
    /** Changes options of a running service: `callRingMs` for the calls placed after it. */
    configure({ callRingMs } = {}) {
      hub.configure({ callRingMs })
    },
    /** Closes every connection and forgets rooms, members, scripts and what was received. */
    reset() {
      hub.reset()
      recorder.clear()
      for (const s of nsp.sockets.values()) s.conn.close()
    },
    /** Ends the realtime side; the HTTP server itself stays with its owner. */
    close() {
      stopListening()
      hub.reset()
      recorder.clear()
      nsp.disconnectSockets(true)
      io.engine.close()
    },
  }
  return api
}
