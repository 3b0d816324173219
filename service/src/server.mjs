// The stand-in service: one HTTP server answering the REST interface under /api, the update feed under
// /korvex/updates, stored pictures under /uploads and the control interface under /__control. The realtime
// protocol attaches to the same server later: socket.io ("/socket.io/", namespace "/v1") wraps the server's
// request listeners and takes only its own path, and it can reach this module's state and events.
import http from 'node:http'
import { EventEmitter } from 'node:events'
import { corsHeaders, fail, parseBody, Router, sendBytes, sendError, sendJson, splitPath } from './http.mjs'
import { createState, overLimit, clearAttempts } from './state/store.mjs'
import { createControl, mintToken } from './control.mjs'
import { servePicture } from './files.mjs'
import { registerRoomRoutes } from './routes/rooms.mjs'
import { registerRoomAccountRoutes } from './routes/roomAccounts.mjs'
import { registerRootRoutes } from './routes/roots.mjs'
import { registerPointsRoutes } from './routes/points.mjs'
import { registerVipProfileRoutes } from './routes/vipProfiles.mjs'
import { registerUploadRoutes } from './routes/uploads.mjs'
import { registerProfileRoutes } from './routes/profiles.mjs'
import { registerTicketRoutes } from './routes/tickets.mjs'
import { registerShopRoutes } from './routes/shop.mjs'
import { registerReferenceRoutes } from './routes/reference.mjs'
import { createUpdateFeed, registerUpdateRoutes } from './routes/updates.mjs'
import { attachRealtime } from './realtime/index.mjs'

const BODY_LIMIT = 12 * 1024 * 1024

function queryObject(searchParams) {
  const query = {}
  for (const [key, value] of searchParams) {
    if (key in query) query[key] = [].concat(query[key], value)
    else query[key] = value
  }
  return query
}

/** What the request log keeps of a body: JSON as sent, uploads as their fields and file descriptions. */
function loggedBody(parsed) {
  if (!parsed) return null
  if (parsed.form) {
    return {
      fields: parsed.form.fields,
      files: parsed.form.files.map((f) => ({ field: f.field, filename: f.filename, contentType: f.contentType, size: f.data.length })),
    }
  }
  return parsed.raw.length ? parsed.body : null
}

/**
 * Creates and starts the stand-in. Options: port (0 picks a free one), host (default 127.0.0.1),
 * allowedOrigins (extra CORS origins besides korvex://app and loopback origins).
 */
export async function createService({ port = 0, host = '127.0.0.1', allowedOrigins = [] } = {}) {
  const service = {
    url: '',
    port: 0,
    state: createState(),
    events: new EventEmitter(),
  }
  service.updateFeed = createUpdateFeed(service)
  const control = createControl(service)
  service.control = control
  service.mintToken = (identity) => mintToken(service.state, identity)

  const router = new Router()
  registerRoomRoutes(router)
  registerRoomAccountRoutes(router)
  registerRootRoutes(router)
  registerPointsRoutes(router)
  registerVipProfileRoutes(router)
  registerUploadRoutes(router)
  registerProfileRoutes(router)
  registerTicketRoutes(router)
  registerShopRoutes(router)
  registerReferenceRoutes(router)
  registerUpdateRoutes(router, service.updateFeed)

  async function handle(req, res) {
    const url = new URL(req.url ?? '/', 'http://stand-in')
    const rawPath = url.pathname
    if (rawPath.startsWith('/__control/')) {
      let payload
      try {
        payload = await parseBody(req, BODY_LIMIT)
      } catch (error) {
        return sendError(res, error)
      }
      return control.handle(req, res, url, payload)
    }

    const cors = corsHeaders(req, allowedOrigins)
    let parsed = null
    let parseError = null
    let segments = null
    try {
      segments = splitPath(rawPath)
      if (req.method !== 'OPTIONS' && req.method !== 'GET' && req.method !== 'HEAD') parsed = await parseBody(req, BODY_LIMIT)
    } catch (error) {
      parseError = error
    }
    const path = segments ? `/${segments.join('/')}` : rawPath
    const logged = control.record({
      method: req.method,
      path,
      rawPath,
      query: queryObject(url.searchParams),
      headers: { ...req.headers },
      body: loggedBody(parsed),
    })
    res.on('finish', () => (logged.status = res.statusCode))

    const script = control.takeScript(req.method, rawPath)
    if (script) {
      if (script.delayMs) await new Promise((resolve) => setTimeout(resolve, script.delayMs))
      if (script.drop) {
        req.socket.destroy()
        return
      }
      if (script.status !== null) {
        return sendJson(res, script.status, script.body, { ...cors, ...script.headers })
      }
    }

    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors)
      return res.end()
    }
    if (parseError) return sendError(res, parseError, cors)

    const ctx = {
      req,
      res,
      cors,
      method: req.method,
      path,
      params: {},
      query: queryObject(url.searchParams),
      headers: req.headers,
      body: parsed?.body && typeof parsed.body === 'object' && !Array.isArray(parsed.body) ? parsed.body : {},
      form: parsed?.form ?? null,
      ip: req.socket.remoteAddress,
      state: service.state,
      get db() {
        return service.state.db
      },
      events: service.events,
      limit: (key, max, windowMs) => overLimit(service.state, key, max, windowMs),
      isLimited: (key, max, windowMs) => {
        const recent = (service.state.attempts.get(key) ?? []).filter((t) => Date.now() - t < windowMs)
        return recent.length >= max
      },
      resetLimit: (key) => clearAttempts(service.state, key),
    }

    try {
      if (req.method === 'GET' && path.startsWith('/uploads/')) {
        const picture = servePicture(ctx, path)
        if (!picture) throw fail(404, 'NOT_FOUND', 'Not found.')
        return sendBytes(res, 200, picture.data, picture.contentType, { ...cors, ...picture.headers })
      }
      const match = router.match(req.method, segments)
      if (!match) throw fail(404, 'NOT_FOUND', 'Not found.')
      if (match.methodNotAllowed) throw fail(405, 'METHOD_NOT_ALLOWED', 'Method not allowed.')
      ctx.params = match.params
      const result = await match.handler(ctx)
      if (!res.headersSent) sendJson(res, 200, result, cors)
    } catch (error) {
      sendError(res, error, cors)
    }
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((error) => sendError(res, error))
  })
  service.server = server
  service.realtime = attachRealtime(server, service.state, { events: service.events, allowedOrigins })

  await new Promise((resolve, reject) => {
    server.once('error', reject)
    server.listen(port, host, () => {
      server.off('error', reject)
      resolve()
    })
  })
  const address = server.address()
  service.port = address.port
  service.url = `http://${host.includes(':') ? `[${host}]` : host}:${address.port}`

  service.close = () =>
    new Promise((resolve) => {
      // Open websockets would keep the server from closing.
      service.realtime.close()
      server.closeAllConnections?.()
      server.close(() => resolve())
    })
  return service
}
