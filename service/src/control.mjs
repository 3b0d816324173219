// The control interface under /__control/, through which tests drive the stand-in: scripted answers (a status
// and error body, a delay, a dropped connection) for a method and path, pause flags, the update feed, direct
// state edits and tokens, a reset, and the log of the requests it received. It answers only on loopback, only
// to a loopback Host (no DNS rebinding), never with CORS headers, and changes state only for requests that
// carry the header "X-Korvex-Control: 1", which no cross-site form or simple request can send.
import { fail, isLoopbackAddress, sendError, sendJson } from './http.mjs'
import { issueToken } from './auth.mjs'
import { nextId } from './state/store.mjs'

const MAX_LOGGED = 5000
const LOOPBACK_HOST = /^(127\.0\.0\.1|localhost|\[::1\])(:\d+)?$/

/** "*" matches within one path segment, "**" across segments; anything else must match exactly. */
function pathPattern(pattern) {
  const source = pattern
    .split(/(\*\*|\*)/)
    .map((part) => (part === '**' ? '.*' : part === '*' ? '[^/]*' : part.replace(/[.+?^${}()|[\]\\]/g, '\\$&')))
    .join('')
  return new RegExp(`^${source}$`)
}

export function createControl(service) {
  const requests = []
  let seq = 0
  let scripts = []
  let scriptSeq = 0

  /** Logs a request; the returned entry receives the answer's `status` once it is sent. */
  function record(entry) {
    const logged = { seq: ++seq, time: new Date().toISOString(), ...entry, status: null }
    requests.push(logged)
    if (requests.length > MAX_LOGGED) requests.splice(0, requests.length - MAX_LOGGED)
    return logged
  }

  /** The first script for this request, counting one use of it. */
  function takeScript(method, path) {
    const script = scripts.find((s) => (s.method === '*' || s.method === method) && s.regex.test(path))
    if (!script) return null
    if (script.times !== null) {
      script.times -= 1
      if (script.times <= 0) scripts = scripts.filter((s) => s !== script)
    }
    return script
  }

  function publicScript({ regex, ...rest }) {
    return rest
  }

  function clear() {
    requests.length = 0
    scripts = []
  }

  async function handle(req, res, url, { body, raw }) {
    try {
      if (!isLoopbackAddress(req.socket.remoteAddress) || !LOOPBACK_HOST.test(req.headers.host ?? '')) {
        throw fail(403, 'FORBIDDEN', 'The control interface answers only on loopback.')
      }
      if (req.method !== 'GET' && req.headers['x-korvex-control'] !== '1') {
        throw fail(403, 'FORBIDDEN', 'Control requests need the header X-Korvex-Control: 1.')
      }
      const parts = url.pathname.split('/').filter(Boolean).slice(1).map(decodeURIComponent)
      const answer = await route(req.method, parts, url.searchParams, body ?? {}, raw)
      sendJson(res, 200, answer ?? { ok: true })
    } catch (error) {
      sendError(res, error)
    }
  }

  async function route(method, [area, ...rest], query, body, raw) {
    const { state } = service
    switch (`${method} ${area ?? ''}`) {
      case 'GET health':
        return { ok: true, url: service.url }
      case 'POST reset':
        state.reset()
        service.realtime?.reset()
        clear()
        service.updateFeed.reset()
        return { ok: true }
      case 'GET requests': {
        const since = Number(query.get('since') ?? 0)
        const m = query.get('method')
        const p = query.get('path')
        const prefix = query.get('pathPrefix')
        return {
          requests: requests.filter(
            (r) =>
              r.seq > since &&
              (!m || r.method === m.toUpperCase()) &&
              (!p || r.path === p || r.rawPath === p) &&
              (!prefix || r.path.startsWith(prefix) || r.rawPath.startsWith(prefix)),
          ),
          lastSeq: seq,
        }
      }
      case 'DELETE requests':
        requests.length = 0
        return { ok: true }
      case 'GET scripts':
        return { scripts: scripts.map(publicScript) }
      case 'POST scripts': {
        if (typeof body.path !== 'string' || !body.path.startsWith('/')) throw fail(400, 'BAD_REQUEST', 'A script needs a path.')
        if (body.status === undefined && !body.drop && !body.delayMs) {
          throw fail(400, 'BAD_REQUEST', 'A script needs a status, a delay or drop.')
        }
        const script = {
          id: ++scriptSeq,
          method: (body.method ?? '*').toUpperCase(),
          path: body.path,
          regex: pathPattern(body.path),
          status: body.status ?? null,
          body: body.body ?? null,
          headers: body.headers ?? {},
          delayMs: Math.max(0, Number(body.delayMs) || 0),
          drop: !!body.drop,
          times: Number.isInteger(body.times) && body.times > 0 ? body.times : null,
        }
        scripts.push(script)
        return { id: script.id }
      }
      case 'DELETE scripts':
        if (rest[0]) scripts = scripts.filter((s) => s.id !== Number(rest[0]))
        else scripts = []
        return { ok: true }
      case 'GET pause-flags':
        return { settings: state.db.pauseFlags }
      case 'PUT pause-flags': {
        // {key: {is_paused, message}} or {key: true/false}; unknown keys are added, as an operator's tool would.
        for (const [key, value] of Object.entries(body ?? {})) {
          const next = typeof value === 'object' && value !== null ? value : { is_paused: value }
          let flag = state.db.pauseFlags.find((f) => f.setting_key === key)
          if (!flag) state.db.pauseFlags.push((flag = { setting_key: key, is_paused: false, message: null }))
          if ('is_paused' in next) flag.is_paused = next.is_paused
          if ('message' in next) flag.message = next.message
        }
        return { settings: state.db.pauseFlags }
      }
      case 'GET mail':
        return { mail: state.mail }
      case 'GET update-feed':
        return service.updateFeed.describe()
      case 'PUT update-feed':
        service.updateFeed.configure(body ?? {})
        return service.updateFeed.describe()
      case 'DELETE update-feed':
        service.updateFeed.reset()
        return service.updateFeed.describe()
      case 'PUT update-files': {
        if (!rest[0]) throw fail(400, 'BAD_REQUEST', 'Name the file.')
        service.updateFeed.files.set(rest[0], raw)
        return { ok: true, path: `/korvex/updates/${rest[0]}`, size: raw.length }
      }
      case 'POST tokens':
        return { token: mintToken(state, body ?? {}) }
      case 'GET state': {
        const list = state.db[rest[0]]
        if (!list) throw fail(404, 'NOT_FOUND', `No collection ${rest[0]}.`)
        return rest[1] === undefined ? list : findRecord(list, rest[1])
      }
      case 'PATCH state': {
        const record = findRecord(state.db[rest[0]] ?? [], rest[1])
        Object.assign(record, body)
        return record
      }
      case 'POST state': {
        const list = state.db[rest[0]]
        if (!Array.isArray(list)) throw fail(404, 'NOT_FOUND', `No collection ${rest[0]}.`)
        let next = list.reduce((m, r) => Math.max(m, Number(r.id) || 0), 0) + 1
        // An array adds many records at once (volume for benchmarks), numbered in order after the last one.
        if (Array.isArray(body)) {
          const records = body.map((item) => ({ id: next++, ...item }))
          list.push(...records)
          return { added: records.length, firstId: records[0]?.id ?? null, lastId: records.at(-1)?.id ?? null }
        }
        const record = { id: next, ...body }
        list.push(record)
        return record
      }
      case 'POST tickets':
        if (rest[1] !== 'responses' || rest.length !== 2) throw fail(404, 'NOT_FOUND', 'POST tickets/<id>/responses')
        return addSupportReply(state, findRecord(state.db.tickets, rest[0]), body ?? {})
      default:
        throw fail(404, 'NOT_FOUND', `No control operation ${method} ${area ?? ''}.`)
    }
  }

  /** The recorded requests after `since` (for tests that run the stand-in in their own process). */
  const recorded = (since = 0) => requests.filter((r) => r.seq > since)
  const lastSeq = () => seq

  return { handle, record, takeScript, clear, recorded, lastSeq }
}

/**
 * A reply of support to a ticket, as the service's staff would write it (responses are nested in their
 * ticket, so a PATCH of the ticket's fields cannot append one). `hasSecrets` keeps the content behind the
 * reveal request and lists a masked copy; `actionRequired` changes what the ticket asks of the customer.
 */
function addSupportReply(state, ticket, { content, hasSecrets, maskedContent, actionRequired, status }) {
  if (typeof content !== 'string' || !content.trim()) throw fail(400, 'BAD_REQUEST', 'A reply needs content.')
  const response = {
    id: nextId(state.db.tickets.flatMap((t) => t.responses ?? [])),
    isCustomer: false,
    admin: 'Support',
    date: new Date().toISOString(),
    content,
    attachments: [],
  }
  if (hasSecrets) {
    response.hasSecrets = true
    response.maskedContent = typeof maskedContent === 'string' ? maskedContent : content.replace(/\S/g, '•')
  }
  ticket.responses = [...(ticket.responses ?? []), response]
  if (actionRequired !== undefined) ticket.actionRequired = actionRequired
  if (typeof status === 'string') ticket.status = status
  else if (!['Closed', 'Completed'].includes(ticket.status)) ticket.status = 'Answered'
  return response
}

function findRecord(list, id) {
  const record = Array.isArray(list) ? list.find((r) => String(r.id) === String(id)) : null
  if (!record) throw fail(404, 'NOT_FOUND', `No record ${id}.`)
  return record
}

/** A token for a seeded identity, so a test can act as it without going through its login. */
export function mintToken(state, { kind, ...data }) {
  const db = state.db
  switch (kind) {
    case 'customer':
      if (!db.customers.some((c) => c.id === data.customerId)) throw fail(404, 'NOT_FOUND', 'No such customer.')
      return issueToken(state, 'customer', { customerId: data.customerId })
    case 'vip':
      if (!db.vipProfiles.some((v) => v.id === data.vipId)) throw fail(404, 'NOT_FOUND', 'No such VIP profile.')
      return issueToken(state, 'vip', { vipId: data.vipId })
    case 'rootSession':
      if (!db.roots.some((r) => r.id === data.rootId)) throw fail(404, 'NOT_FOUND', 'No such root.')
      return issueToken(state, 'rootSession', { rootId: data.rootId, fingerprint: data.fingerprint ?? '', lastSeen: Date.now() })
    case 'room':
      if (!db.rooms.some((r) => r.id === data.roomId)) throw fail(404, 'NOT_FOUND', 'No such room.')
      return issueToken(state, 'room', {
        roomId: data.roomId,
        type: data.type ?? 'owner',
        accountId: data.accountId ?? null,
        rootId: data.rootId ?? null,
        vipId: data.vipId ?? null,
        username: data.username ?? null,
      })
    default:
      throw fail(400, 'BAD_REQUEST', 'kind is one of customer, vip, rootSession, room.')
  }
}
