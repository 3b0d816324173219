// The stand-in's small HTTP layer: routing by method and path pattern, body parsing (JSON and multipart),
// CORS for the client's origins, and the error shape every feature of the client reads ({code, message}).

/** A failure answered as {code, message, ...extra} with the given HTTP status. */
export class HttpError extends Error {
  constructor(status, code, message, extra = {}) {
    super(message)
    this.status = status
    this.code = code
    this.extra = extra
  }
}

export const fail = (status, code, message, extra) => new HttpError(status, code, message, extra)

// --- CORS -------------------------------------------------------------------------------------------------

const LOOPBACK_ORIGIN = /^https?:\/\/(localhost|127\.0\.0\.1|\[::1\])(:\d{1,5})?$/

/** The desktop host's page origin, the Vite dev server and any loopback origin that tests serve pages from. */
export function isAllowedOrigin(origin, extraOrigins = []) {
  if (!origin) return false
  return origin === 'korvex://app' || LOOPBACK_ORIGIN.test(origin) || extraOrigins.includes(origin)
}

const ALLOWED_HEADERS = 'Authorization, Content-Type, X-Root-Session-Token, X-Room-Auth-Token'
const ALLOWED_METHODS = 'GET, POST, PUT, PATCH, DELETE, OPTIONS'

export function corsHeaders(req, extraOrigins) {
  const origin = req.headers.origin
  if (!isAllowedOrigin(origin, extraOrigins)) return {}
  const headers = { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' }
  if (req.method === 'OPTIONS') {
    headers['Access-Control-Allow-Methods'] = ALLOWED_METHODS
    headers['Access-Control-Allow-Headers'] = ALLOWED_HEADERS
    headers['Access-Control-Max-Age'] = '600'
    // Chromium asks before a page reaches a loopback address from a less private one.
    if (req.headers['access-control-request-private-network'] === 'true') {
      headers['Access-Control-Allow-Private-Network'] = 'true'
    }
  }
  return headers
}

// --- answers ----------------------------------------------------------------------------------------------

export function sendJson(res, status, body, headers = {}) {
  if (res.headersSent || res.destroyed) return
  const text = JSON.stringify(body ?? null)
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    ...headers,
  })
  res.end(text)
}

export function sendBytes(res, status, bytes, contentType, headers = {}) {
  if (res.headersSent || res.destroyed) return
  res.writeHead(status, {
    'Content-Type': contentType,
    'Content-Length': bytes.length,
    'X-Content-Type-Options': 'nosniff',
    ...headers,
  })
  res.end(bytes)
}

export function sendError(res, error, headers = {}) {
  if (error instanceof HttpError) {
    sendJson(res, error.status, { code: error.code, message: error.message, ...error.extra }, headers)
  } else {
    console.error('korvex stand-in: unexpected failure', error)
    sendJson(res, 500, { code: 'SERVER_ERROR', message: 'Server error.' }, headers)
  }
}

// --- bodies -----------------------------------------------------------------------------------------------

/** Reads the whole body, refusing more than `limit` bytes. */
export function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = []
    let size = 0
    req.on('data', (chunk) => {
      size += chunk.length
      if (size > limit) {
        reject(fail(413, 'PAYLOAD_TOO_LARGE', 'The request is too large.'))
        req.destroy()
        return
      }
      chunks.push(chunk)
    })
    req.on('end', () => resolve(Buffer.concat(chunks)))
    req.on('error', reject)
  })
}

function headerParams(value) {
  const params = {}
  for (const part of value.split(';').slice(1)) {
    const at = part.indexOf('=')
    if (at < 0) continue
    const key = part.slice(0, at).trim().toLowerCase()
    let v = part.slice(at + 1).trim()
    if (v.startsWith('"') && v.endsWith('"')) v = v.slice(1, -1)
    params[key] = v
  }
  return params
}

/** A multipart/form-data body as {fields: {name: text}, files: [{field, filename, contentType, data}]}. */
export function parseMultipart(buffer, contentType) {
  const boundary = headerParams(contentType).boundary
  if (!boundary) throw fail(400, 'BAD_REQUEST', 'Malformed upload.')
  const delimiter = Buffer.from(`--${boundary}`)
  const fields = {}
  const files = []
  let at = buffer.indexOf(delimiter)
  while (at >= 0) {
    let start = at + delimiter.length
    if (buffer.slice(start, start + 2).toString() === '--') break
    if (buffer.slice(start, start + 2).toString() === '\r\n') start += 2
    const next = buffer.indexOf(delimiter, start)
    if (next < 0) break
    const part = buffer.slice(start, next - 2) // the CRLF before the next delimiter belongs to it
    const headerEnd = part.indexOf('\r\n\r\n')
    if (headerEnd >= 0) {
      const headers = {}
      for (const line of part.slice(0, headerEnd).toString('utf8').split('\r\n')) {
        const colon = line.indexOf(':')
        if (colon > 0) headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim()
      }
      const data = part.slice(headerEnd + 4)
      const disposition = headerParams(headers['content-disposition'] ?? '')
      if (disposition.name !== undefined) {
        if (disposition.filename !== undefined) {
          files.push({
            field: disposition.name,
            filename: disposition.filename,
            contentType: headers['content-type'] ?? 'application/octet-stream',
            data,
          })
        } else {
          fields[disposition.name] = data.toString('utf8')
        }
      }
    }
    at = next
  }
  return { fields, files }
}

/** Parses the body by its content type; JSON and multipart are what the client sends. */
export async function parseBody(req, limit) {
  const raw = await readBody(req, limit)
  const type = (req.headers['content-type'] ?? '').toLowerCase()
  if (raw.length === 0) return { body: {}, form: null, raw }
  if (type.startsWith('multipart/form-data')) {
    return { body: {}, form: parseMultipart(raw, req.headers['content-type']), raw }
  }
  if (type.includes('json') || type === '') {
    try {
      return { body: JSON.parse(raw.toString('utf8')), form: null, raw }
    } catch {
      throw fail(400, 'BAD_REQUEST', 'The request body is not valid JSON.')
    }
  }
  return { body: {}, form: null, raw }
}

// --- routing ----------------------------------------------------------------------------------------------

/**
 * Routes by method and pattern ("/api/rooms/:roomId/design"). Each path segment is decoded on its own, so a
 * value sent as one percent-encoded segment ("a%2Fb") stays one parameter. Among patterns that match, the one
 * with literal segments earliest wins ("/api/profiles/me" over "/api/profiles/:id").
 */
export class Router {
  constructor() {
    this.routes = []
  }

  add(method, pattern, handler) {
    const parts = pattern.split('/').slice(1)
    const rank = parts.map((p) => (p.startsWith(':') ? '0' : '1')).join('')
    this.routes.push({ method, parts, rank, handler })
    return this
  }

  get(pattern, handler) {
    return this.add('GET', pattern, handler)
  }
  post(pattern, handler) {
    return this.add('POST', pattern, handler)
  }
  put(pattern, handler) {
    return this.add('PUT', pattern, handler)
  }
  delete(pattern, handler) {
    return this.add('DELETE', pattern, handler)
  }

  /** {handler, params} for the request, or {methodNotAllowed} / null. */
  match(method, segments) {
    let best = null
    let pathMatched = false
    for (const route of this.routes) {
      if (route.parts.length !== segments.length) continue
      const params = {}
      let ok = true
      for (let i = 0; i < segments.length; i++) {
        const p = route.parts[i]
        if (p.startsWith(':')) params[p.slice(1)] = segments[i]
        else if (p !== segments[i]) {
          ok = false
          break
        }
      }
      if (!ok) continue
      pathMatched = true
      if (route.method !== method) continue
      if (!best || route.rank > best.route.rank) best = { route, params }
    }
    if (best) return { handler: best.route.handler, params: best.params }
    return pathMatched ? { methodNotAllowed: true } : null
  }
}

/** The path split into decoded segments; a malformed escape is a bad request. */
export function splitPath(pathname) {
  return pathname
    .split('/')
    .slice(1)
    .map((raw) => {
      try {
        return decodeURIComponent(raw)
      } catch {
        throw fail(400, 'BAD_REQUEST', 'Malformed path.')
      }
    })
}

export function isLoopbackAddress(address) {
  return address === '127.0.0.1' || address === '::1' || address === '::ffff:127.0.0.1'
}
