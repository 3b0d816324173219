// Serves the built web application (web/dist) the way the host serves its bundle: files by path, and
// index.html for every path that is not a file, so "/" and "/room?p=…" both boot the application.
import { createServer } from 'node:http'
import { readFile, stat } from 'node:fs/promises'
import { existsSync } from 'node:fs'
import { extname, join, normalize, sep } from 'node:path'
import { fileURLToPath } from 'node:url'

export const distDir = fileURLToPath(new URL('../../dist', import.meta.url))

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.mp3': 'audio/mpeg',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.woff2': 'font/woff2',
}

async function isFile(path) {
  try {
    return (await stat(path)).isFile()
  } catch {
    return false
  }
}

const TEXT = new Set(['.html', '.js', '.mjs', '.css'])

/**
 * Starts the server on a free loopback port; resolves to { origin, close }. `rewrite` ([from, to]) replaces a
 * text in every script, page and style sheet served.
 */
export async function serveDist(root = distDir, { rewrite = null } = {}) {
  if (!existsSync(join(root, 'index.html'))) {
    throw new Error(`no web build in ${root}: run "npm run build" in web/ (or ./scripts/build.sh) first`)
  }
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname)
    const candidate = normalize(join(root, path))
    const inside = candidate === root || candidate.startsWith(root.endsWith(sep) ? root : root + sep)
    const file = inside && (await isFile(candidate)) ? candidate : join(root, 'index.html')
    try {
      let body = await readFile(file)
      if (rewrite && TEXT.has(extname(file))) body = Buffer.from(body.toString('utf8').split(rewrite[0]).join(rewrite[1]))
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' })
      res.end(body)
    } catch {
      res.writeHead(500).end()
    }
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  }
}
