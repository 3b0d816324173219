// Where the page benchmarks open the application: a production build served from a loopback port in Debian's
// Chromium, or a window of the built desktop host (./scripts/build.sh) on Xvfb, whose bundle talks to the
// stand-in on port 8787 (run those in a network namespace). Either way the caller gets the page, the engine's
// name and a way to close it all.
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { build, launchChromium, serveDist, web } from './pageBench.mjs'

const chromeVersion = (page) => page.evaluate(() => navigator.userAgent.match(/Chrome\/[\d.]+/)?.[0] ?? '')

/** A production build of the web application pointed at `serviceUrl`, served from a loopback port. */
export async function builtSite(serviceUrl) {
  const out = mkdtempSync(join(tmpdir(), 'korvex-bench-web-'))
  process.env.VITE_SERVICE_ORIGIN = serviceUrl
  await build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', build: { outDir: out, emptyOutDir: true } })
  const site = await serveDist(out)
  return {
    origin: site.origin,
    async close() {
      await site.close()
      rmSync(out, { recursive: true, force: true })
    },
  }
}

/**
 * `path` of the site in a fresh Debian Chromium. `init` (a function and its argument) runs before the page's own
 * scripts on every load; the language is English unless `locale` says otherwise.
 */
export async function openInChromium(site, path, { locale = 'en', init = null } = {}) {
  const browser = await launchChromium()
  const page = await browser.context.newPage()
  await page.addInitScript((l) => localStorage.setItem('locale', l), locale)
  if (init) await page.addInitScript(init.fn, init.arg)
  await page.goto(`${site.origin}${path}`)
  return {
    page,
    engine: `Chromium ${browser.context.browser()?.version() ?? ''}`.trim(),
    goto: () => page.goto(`${site.origin}${path}`),
    close: () => browser.close().catch(() => {}),
  }
}

/**
 * The launcher (`path` "/") or a window of `path` (a room) in the built host. The launcher window is loaded
 * again after `init` is in place; a room window opens after it.
 */
export async function openInHost(path, { locale = 'en', init = null } = {}) {
  const { launchHost, makeHome, startDisplay } = await import(join(web, 'tests/host/harness.mjs'))
  const display = await startDisplay()
  const home = makeHome()
  const host = await launchHost({ display: display.display, home })
  const main = await host.pageFor('main')
  // The launcher writes back the language it starts in just before it mounts; the one wanted is written after
  // that, or a room window opened from it may start in the launcher's language instead.
  await main.waitForFunction(() => document.querySelector('#app')?.firstElementChild, null, { timeout: 60000 })
  await main.evaluate((l) => localStorage.setItem('locale', l), locale)
  const close = async () => {
    await host.stop()
    await display.stop()
    home.remove()
  }
  if (path === '/') {
    if (init) await main.addInitScript(init.fn, init.arg)
    await main.reload()
    return { page: main, engine: `the desktop host (${await chromeVersion(main)})`, goto: () => main.reload(), close }
  }
  const label = `room-${Date.now()}-1`
  await main.evaluate(
    ([l, url]) =>
      window.__KORVEX__.invoke('plugin:webview|create_webview_window', {
        label: l, url, title: 'Korvex', width: 1280, height: 800, minWidth: 1024, minHeight: 700,
        decorations: false, resizable: true, maximized: false, center: true,
      }),
    [label, path],
  )
  const page = await host.pageFor(label)
  return { page, engine: `the desktop host (${await chromeVersion(page)})`, goto: () => page.reload(), close }
}
