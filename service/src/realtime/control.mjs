// The realtime side's control interface: what tests use to see and steer the socket protocol. It records every
// event a client sends (and each handshake), scripts the answer to a request (hold it until released, drop it,
// or reply with a given answer instead of handling it), pushes any event to clients, and forces disconnects
// while refusing new connections for a while, as an outage of the service would.
//
// Over HTTP it lives under /__control/realtime/ on the stand-in's own server, with the rules of the rest of the
// control interface: loopback peer and loopback Host only, no CORS, and changes only with X-Korvex-Control: 1.
//
//   GET    /state              rooms with their members and floor, pending gated joins, running mutes,
//                              open sockets
//   GET    /received           what clients sent (?since=seq&clientId=&event=); "connection" entries are
//                              handshakes, with the auth as their payload
//   DELETE /received           forget what was received
//   POST   /push               {event, payload, clientId | roomId | all: true} → {delivered}
//   POST   /answers            {event, mode: "hold" | "drop" | "reply", reply?, times?, clientId?}
//   POST   /answers/release    {event?} → {released}: handles the held requests now
//   POST   /disconnect         {clientId?, refuseMs?} → {disconnected}: drops the connections (all without
//                              clientId) as a network failure would; refuseMs refuses every new connection
//                              for that long, so the clients keep retrying
//   POST   /reset              drops every connection and forgets rooms, members, scripts and records
import { isLoopbackAddress, readBody } from '../http.mjs'

const MAX_RECORDED = 5000
const LOOPBACK_HOST = /^(127\.0\.0\.1|localhost|\[::1\])(:\d+)?$/
export const CONTROL_PREFIX = '/__control/realtime'

export function createRecorder() {
  const received = []
  let seq = 0
  let scripts = []
  let held = []
  let refuseUntil = 0

  function record(socket, event, payload) {
    received.push({
      seq: ++seq,
      time: new Date().toISOString(),
      socketId: socket.id,
      clientId: socket.data?.clientId ?? null,
      event,
      payload: payload === undefined ? null : structuredClone(payload),
    })
    if (received.length > MAX_RECORDED) received.splice(0, received.length - MAX_RECORDED)
  }

  /** What was received, optionally only after `since` and only of one client or event. */
  function list({ since = 0, clientId = null, event = null } = {}) {
    return received.filter(
      (r) => r.seq > since && (!clientId || r.clientId === clientId) && (!event || r.event === event),
    )
  }

  /**
   * Scripts the next `times` requests of `event` (from `clientId`, or anyone): "hold" keeps them unanswered
   * until released, "drop" never answers nor handles them, "reply" answers `reply` without handling them.
   */
  function script({ event, mode, reply = null, times = 1, clientId = null }) {
    if (typeof event !== 'string' || !['hold', 'drop', 'reply'].includes(mode)) {
      throw new TypeError('a script needs an event and a mode of "hold", "drop" or "reply"')
    }
    const n = Number(times)
    scripts.push({ event, mode, reply, clientId, times: Number.isInteger(n) && n > 0 ? n : 1 })
  }

  /**
   * Runs `handle` now, or as the first matching script says. Handlers receive (payload, ack) and answer
   * through the ack themselves.
   */
  function intercept(socket, event, payload, ack, handle) {
    const clientId = socket.data?.clientId ?? null
    const found = scripts.find((s) => s.event === event && (!s.clientId || s.clientId === clientId))
    if (!found) return handle(payload, ack)
    found.times -= 1
    if (found.times <= 0) scripts = scripts.filter((s) => s !== found)
    if (found.mode === 'drop') return undefined
    if (found.mode === 'reply') {
      if (typeof ack === 'function') ack(structuredClone(found.reply))
      return undefined
    }
    held.push({ event, clientId, run: () => handle(payload, ack) })
    return undefined
  }

  /** Handles the held requests (of one event, or all) now, in arrival order; returns how many ran. */
  function release({ event = null } = {}) {
    const due = held.filter((h) => !event || h.event === event)
    held = held.filter((h) => !due.includes(h))
    for (const h of due) h.run()
    return due.length
  }

  return {
    record,
    list,
    script,
    intercept,
    release,
    heldCount: () => held.length,
    refuseFor(ms) {
      refuseUntil = Date.now() + Math.max(0, Number(ms) || 0)
    },
    refusing: () => Date.now() < refuseUntil,
    clearReceived() {
      received.length = 0
    },
    clear() {
      received.length = 0
      scripts = []
      held = []
      refuseUntil = 0
    },
  }
}

function send(res, status, body) {
  const text = JSON.stringify(body)
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
  })
  res.end(text)
}

/**
 * The HTTP face of the control interface. `api` is what attachRealtime offers in process:
 * {recorder, push, disconnect, snapshot, reset, configure}.
 */
export function createControlHandler(api) {
  return async function handleControl(req, res, url) {
    try {
      if (!isLoopbackAddress(req.socket.remoteAddress) || !LOOPBACK_HOST.test(req.headers.host ?? '')) {
        return send(res, 403, { code: 'FORBIDDEN', message: 'The control interface answers only on loopback.' })
      }
      if (req.method !== 'GET' && req.headers['x-korvex-control'] !== '1') {
        return send(res, 403, { code: 'FORBIDDEN', message: 'Control requests need the header X-Korvex-Control: 1.' })
      }
      let body = {}
      if (req.method !== 'GET') {
        const raw = await readBody(req, 1024 * 1024)
        body = raw.length ? JSON.parse(raw.toString('utf8')) : {}
        if (!body || typeof body !== 'object') body = {}
      }
      const q = url.searchParams
      switch (`${req.method} ${url.pathname.slice(CONTROL_PREFIX.length)}`) {
        case 'GET /state':
          return send(res, 200, api.snapshot())
        case 'GET /received':
          return send(res, 200, api.recorder.list({ since: Number(q.get('since')) || 0, clientId: q.get('clientId'), event: q.get('event') }))
        case 'DELETE /received':
          api.recorder.clearReceived()
          return send(res, 200, { ok: true })
        case 'POST /push':
          return send(res, 200, { ok: true, delivered: api.push(body) })
        case 'POST /answers':
          api.recorder.script(body)
          return send(res, 200, { ok: true })
        case 'POST /answers/release':
          return send(res, 200, { ok: true, released: api.recorder.release(body) })
        case 'POST /disconnect':
          return send(res, 200, { ok: true, disconnected: api.disconnect(body) })
        case 'PUT /options':
          api.configure(body)
          return send(res, 200, { ok: true })
        case 'POST /reset':
          api.reset()
          return send(res, 200, { ok: true })
        default:
          return send(res, 404, { code: 'NOT_FOUND', message: 'Not found.' })
      }
    } catch (error) {
      return send(res, 400, { code: 'BAD_REQUEST', message: error?.message ?? 'Bad request.' })
    }
  }
}
