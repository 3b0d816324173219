// What the launcher's browser tests need: the service stand-in (REST and realtime) on a free loopback port,
// Vite's dev server for the web application built against it, and Chromium. The dev server is chosen over a
// built web/dist because the service origin is a build setting: the dev server takes it from the environment
// for this run alone, and tests can reach the running application's own modules by their source paths.
import { fileURLToPath } from 'node:url'
import { createServer } from 'vite'
import { createService } from '../../../service/src/server.mjs'
import { attachRealtime } from '../../../service/src/realtime/index.mjs'
import { launchChromium } from './chromium.mjs'

const webRoot = fileURLToPath(new URL('../..', import.meta.url))

/** The stand-in with its realtime side (attached here unless the stand-in already brings it). */
export async function startStandIn(options = {}) {
  const service = await createService(options)
  if (!service.realtime && service.server.listeners('upgrade').length > 0) {
    throw new Error('the stand-in attaches its realtime side itself: expose it as service.realtime for these tests')
  }
  const realtime =
    service.realtime ?? attachRealtime(service.server, service.state, { events: service.events, gateTimeoutMs: 20_000 })
  const close = service.close
  return {
    service,
    realtime,
    async close() {
      if (!service.realtime) realtime.close()
      await close()
    },
  }
}

export async function startLauncherEnv() {
  const standIn = await startStandIn()
  const { service } = standIn
  process.env.VITE_SERVICE_ORIGIN = service.url
  const vite = await createServer({
    root: webRoot,
    configFile: `${webRoot}/vite.config.ts`,
    logLevel: 'error',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
  })
  await vite.listen()
  const origin = vite.resolvedUrls.local[0].replace(/\/$/, '')
  const browser = await launchChromium()

  async function control(method, path, body) {
    const response = await fetch(`${service.url}/__control/${path}`, {
      method,
      headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    if (!response.ok) throw new Error(`control ${method} ${path}: ${response.status} ${await response.text()}`)
    return response.json()
  }

  /**
   * A new tab on the launcher, with local storage prepared before the application starts (locale, favourites,
   * chosen country), waiting until the lobby shows its lists.
   */
  async function openLauncher({ storage = {}, session = {}, path = '/' } = {}) {
    const page = await browser.context.newPage()
    await page.addInitScript(
      ([local, sess]) => {
        if (sessionStorage.getItem('__launcherTestSeeded')) return
        sessionStorage.setItem('__launcherTestSeeded', '1')
        // Every test starts as a first start: the tabs of one browser share local storage.
        localStorage.clear()
        for (const [k, v] of Object.entries(local)) localStorage.setItem(k, v)
        for (const [k, v] of Object.entries(sess)) sessionStorage.setItem(k, v)
      },
      [{ locale: 'en', ...storage }, session],
    )
    await page.goto(`${origin}${path}`)
    await page.waitForFunction(() => !document.getElementById('app-splash') && document.querySelector('.korvex-chat'))
    await page.waitForSelector('.country-list')
    return page
  }

  return {
    service,
    realtime: standIn.realtime,
    origin,
    browser,
    control,
    openLauncher,
    async close() {
      await browser.close()
      await vite.close()
      await standIn.close()
    },
  }
}
