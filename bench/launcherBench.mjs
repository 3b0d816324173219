// What the launcher-list benchmarks share: the service stand-in on a free port with its control interface,
// records added to it a few dozen requests at a time, and a production build of the web application pointed at
// it, served and opened in Debian's Chromium.
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const web = join(root, 'web')

export async function startLauncherBench() {
  const { createService } = await import(join(root, 'service/src/server.mjs'))
  const { attachRealtime } = await import(join(root, 'service/src/realtime/index.mjs'))
  const service = await createService()
  const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })

  async function control(method, path, body) {
    const response = await fetch(`${service.url}/__control/${path}`, {
      method,
      headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    if (!response.ok) throw new Error(`control ${method} ${path}: ${response.status}`)
    return response.json()
  }

  /** Adds records a few dozen requests at a time. */
  async function addAll(collection, records) {
    for (let i = 0; i < records.length; i += 50) {
      await Promise.all(records.slice(i, i + 50).map((record) => control('POST', `state/${collection}`, record)))
    }
  }

  let out = null
  let site = null
  let browser = null
  /** Builds the web application against the stand-in, serves it and starts Chromium. */
  async function open() {
    const vite = await import(join(web, 'node_modules/vite/dist/node/index.js'))
    const { launchChromium } = await import(join(web, 'tests/browser/chromium.mjs'))
    const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))
    out = mkdtempSync(join(tmpdir(), 'korvex-bench-web-'))
    process.env.VITE_SERVICE_ORIGIN = service.url
    await vite.build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', build: { outDir: out, emptyOutDir: true } })
    site = await serveDist(out)
    browser = await launchChromium()
    return { site, browser }
  }

  async function close() {
    await browser?.close().catch(() => {})
    await site?.close()
    if (out) rmSync(out, { recursive: true, force: true })
    if (!service.realtime) realtime.close()
    await service.close()
  }

  return { service, control, addAll, open, close }
}
