// The update feed the desktop host's updater and the update prompt read: "/korvex/updates/latest.json" and
// the package files beside it. By default it offers the version the client was built with, so no update is
// found; tests configure another document (or a failing answer) and upload packages through the control
// interface.
import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'
import { fail, sendBytes, sendJson } from '../http.mjs'

function manifestVersion() {
  try {
    const path = fileURLToPath(new URL('../../../korvex.conf.json', import.meta.url))
    return JSON.parse(readFileSync(path, 'utf8')).version ?? '0.0.0'
  } catch {
    return '0.0.0'
  }
}

export function createUpdateFeed(service) {
  const version = manifestVersion()
  const files = new Map()
  let config = { status: 200, document: null }

  const defaultDocument = () => ({
    version,
    notes: '',
    pub_date: new Date(0).toISOString(),
    mandatory: false,
    url: `${service.url}/korvex/updates/korvex-${version}.tar.gz`,
    signature: Buffer.from('the stand-in offers no package for the running version').toString('base64'),
  })

  return {
    files,
    describe: () => ({ status: config.status, document: config.document ?? defaultDocument(), files: [...files.keys()] }),
    /** {status} answers that status; {document} serves that JSON; {body} serves that text as it is. */
    configure(next) {
      config = { status: next.status ?? 200, document: next.document ?? null, body: next.body ?? null }
    },
    reset() {
      config = { status: 200, document: null }
      files.clear()
    },
    serve(ctx) {
      if (config.status !== 200) {
        sendJson(ctx.res, config.status, { code: 'UPDATE_FEED_UNAVAILABLE', message: 'The update feed is unavailable.' }, ctx.cors)
      } else if (typeof config.body === 'string') {
        sendBytes(ctx.res, 200, Buffer.from(config.body), 'application/json', { ...ctx.cors, 'Cache-Control': 'no-store' })
      } else {
        sendJson(ctx.res, 200, config.document ?? defaultDocument(), ctx.cors)
      }
    },
    serveFile(ctx, name) {
      const data = files.get(name)
      if (!data) throw fail(404, 'NOT_FOUND', 'No such package.')
      sendBytes(ctx.res, 200, data, 'application/octet-stream', ctx.cors)
    },
  }
}

export function registerUpdateRoutes(router, feed) {
  router.get('/korvex/updates/latest.json', (ctx) => feed.serve(ctx))
  router.get('/korvex/updates/:file', (ctx) => feed.serveFile(ctx, ctx.params.file))
}
