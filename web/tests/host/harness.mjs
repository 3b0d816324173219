// Starts the real desktop host under a private X display and drives it over the DevTools protocol.
import { spawn, spawnSync } from 'node:child_process'
import { mkdtempSync, mkdirSync, chmodSync, rmSync, existsSync, readdirSync, readFileSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { after, before } from 'node:test'
import { chromium } from 'playwright-core'
import { WAIT_CEILING_MS } from '../browser/chromium.mjs'

const repoRoot = resolve(fileURLToPath(new URL('../../..', import.meta.url)))
export const hostBinary = process.env.KORVEX_BIN ?? join(repoRoot, 'build', 'korvex')

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms))

// A ceiling, not a measure: a wait ends as soon as its condition holds, and a busy two-core machine may need long.
export async function waitFor(check, { timeout = 30000, interval = 50, what = 'condition' } = {}) {
  const start = Date.now()
  for (;;) {
    const value = await check()
    if (value) return value
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}`)
    await sleep(interval)
  }
}

export function freePort() {
  return new Promise((res, rej) => {
    const srv = createServer()
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address()
      srv.close(() => res(port))
    })
    srv.on('error', rej)
  })
}

/** A private X server (and optionally a window manager, which minimising and moving need). */
export async function startDisplay({ windowManager = false } = {}) {
  let display
  let xvfb
  for (let n = 90 + Math.floor(Math.random() * 400); ; n++) {
    if (existsSync(`/tmp/.X${n}-lock`)) continue
    display = `:${n}`
    xvfb = spawn('Xvfb', [display, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' })
    await sleep(300)
    if (xvfb.exitCode === null) break
  }
  await waitFor(() => spawnSync('xdpyinfo', ['-display', display], { stdio: 'ignore' }).status === 0, {
    what: 'X display',
  })
  let wm = null
  if (windowManager) {
    wm = spawn('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' })
    await sleep(500)
  }
  return {
    display,
    async stop() {
      wm?.kill('SIGTERM')
      xvfb.kill('SIGTERM')
      await sleep(100)
    },
  }
}

/** Folders a host instance owns: its local data (profile, vault) and a private runtime folder. */
export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), 'korvex-e2e-'))
  const runtime = join(root, 'run')
  mkdirSync(runtime)
  chmodSync(runtime, 0o700)
  return { root, localAppData: join(root, 'local'), runtime, remove: () => rmSync(root, { recursive: true, force: true }) }
}

export function hostEnv(display, home, extra = {}) {
  return {
    ...process.env,
    DISPLAY: display,
    LOCALAPPDATA: home.localAppData,
    XDG_RUNTIME_DIR: home.runtime,
    // As a user who asks for less motion (see the browser tests' Chromium): the lobby's decorative animations
    // would keep the window redrawing in software for as long as a test looks at it.
    QTWEBENGINE_CHROMIUM_FLAGS: '--use-fake-device-for-media-stream --force-prefers-reduced-motion',
    ...extra,
  }
}

/** Runs the host to completion (for starts that should hand over and exit). */
export function runHost(env, timeout = 20000) {
  return new Promise((res) => {
    const child = spawn(hostBinary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] })
    let stderr = ''
    child.stderr.on('data', (d) => (stderr += d))
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout)
    child.on('exit', (code, signal) => {
      clearTimeout(timer)
      res({ code, signal, stderr })
    })
  })
}

/** Starts the host with remote debugging and connects to it. */
export async function launchHost({ display, home, env = {}, binary = hostBinary }) {
  const port = await freePort()
  const child = spawn(binary, [], {
    env: hostEnv(display, home, { KORVEX_REMOTE_DEBUGGING: `127.0.0.1:${port}`, ...env }),
    stdio: ['ignore', 'ignore', 'pipe'],
  })
  let log = ''
  child.stderr.on('data', (d) => (log += d))
  const exited = new Promise((res) => child.on('exit', (code) => res(code)))
  await waitFor(
    async () => {
      if (child.exitCode !== null) throw new Error(`host exited early (${child.exitCode}):\n${log}`)
      try {
        return (await fetch(`http://127.0.0.1:${port}/json/version`)).ok
      } catch {
        return false
      }
    },
    { what: 'remote debugging port' },
  )
  let browser, context
  const connect = async () => {
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`, { noDefaults: true })
    context = browser.contexts()[0]
    context.setDefaultTimeout(WAIT_CEILING_MS)
  }
  await connect()

  async function pageFor(label) {
    return waitFor(
      async () => {
        for (const p of context.pages()) {
          try {
            const l = await p.evaluate(async () => {
              if (!window.__KORVEX__) return null
              await window.__KORVEX__.ready
              return window.__KORVEX__.metadata.label
            })
            if (l === label) return p
          } catch {
            /* page still loading */
          }
        }
        return null
      },
      { what: `window ${label}` },
    )
  }

  const host = {
    child,
    port,
    browser,
    context,
    log: () => log,
    pageFor,
    /**
     * A new DevTools connection: Playwright gives up on a page whose renderer crashed, while the host reloads it
     * in the same window.
     */
    async reconnect() {
      await browser.close().catch(() => {})
      await connect()
      Object.assign(host, { browser, context })
    },
    /** Ends the host the way the session manager would, so web storage is written out. */
    async stop() {
      await browser.close().catch(() => {})
      if (child.exitCode === null) child.kill('SIGTERM')
      const code = await Promise.race([exited, sleep(8000).then(() => 'timeout')])
      if (code === 'timeout') child.kill('SIGKILL')
      return code
    },
  }
  return host
}

/** Evaluates in the page without counting as a user gesture (Playwright's own evaluate does). */
export async function evaluateWithoutGesture(context, page, expression) {
  const session = await context.newCDPSession(page)
  const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
    expression,
    awaitPromise: true,
    returnByValue: true,
    userGesture: false,
  })
  await session.detach()
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text)
  return result.value
}

export function xprop(display, name, property) {
  return spawnSync('xprop', ['-display', display, '-name', name, property], { encoding: 'utf8' }).stdout
}

export function xwininfo(display, name) {
  return spawnSync('xwininfo', ['-display', display, '-name', name], { encoding: 'utf8' }).stdout
}

/**
 * Host processes (not their web-engine helpers) started with this home's data folder. A running host
 * forks helpers that carry its command line and environment until they exec, so a single reading may
 * list one of those too; count instances with runningHostPidsFor.
 */
export function hostPidsFor(home) {
  const pids = []
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const exe = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0]
      if (!exe.endsWith('/korvex')) continue
      if (readFileSync(`/proc/${entry}/environ`, 'utf8').includes(`LOCALAPPDATA=${home.localAppData}\0`))
        pids.push(Number(entry))
    } catch {
      // The process ended while it was read, or is another user's: not one of this home's.
    }
  }
  return pids
}

/** Hosts that stay up: those listed in every reading over `span` ms (forked helpers exec within it). */
export async function runningHostPidsFor(home, span = 600) {
  let pids = hostPidsFor(home)
  for (const end = Date.now() + span; pids.length && Date.now() < end; ) {
    await sleep(25)
    const now = new Set(hostPidsFor(home))
    pids = pids.filter((pid) => now.has(pid))
  }
  return pids
}

/** Waits for the one host a relaunch leaves, and checks that no second one turns up after it. */
export async function relaunchedHostPid(home) {
  const first = await waitFor(async () => {
    const pids = await runningHostPidsFor(home)
    return pids.length ? pids : null
  }, { timeout: 30000, what: 'the relaunched host' }) // a loaded machine may take a while to start it
  await sleep(1500) // a second instance, had one started, would have shown up by now
  const now = await runningHostPidsFor(home)
  if (now.length !== 1 || now[0] !== first[0] || first.length !== 1)
    throw new Error(`expected one relaunched host, saw ${first} then ${now}`)
  return now[0]
}

export function stopHostsFor(home) {
  for (const pid of hostPidsFor(home)) {
    try {
      process.kill(pid, 'SIGTERM')
    } catch {
      /* it ended since it was listed */
    }
  }
}

// Playwright's own clicks and fills need an API that Chromium 102 lacks, so pages in the host are driven
// through the DOM.

/** Clicks the first element matching the selector; throws when there is none. */
export const click = (page, selector) =>
  page.evaluate((s) => {
    const el = document.querySelector(s)
    if (!el) throw new Error(`nothing matches ${s}`)
    el.click()
  }, selector)

/** Sets a field's value and lets the page hear the input. */
export const fill = (page, selector, value) =>
  page.evaluate(
    ([s, v]) => {
      const el = document.querySelector(s)
      el.value = v
      el.dispatchEvent(new Event('input', { bubbles: true }))
    },
    [selector, value],
  )

export const present = (page, selector) => page.evaluate((s) => !!document.querySelector(s), selector)

/**
 * One host for the tests of a file: a private display and home, the host started before them and ended after.
 * The returned object carries `display`, `home`, `host` and `main` (the launcher's page) once they exist.
 */
export function hostForFile() {
  const shared = {}
  before(async () => {
    shared.display = await startDisplay()
    shared.home = makeHome()
    shared.host = await launchHost({ display: shared.display.display, home: shared.home })
    shared.main = await shared.host.pageFor('main')
  })
  after(async () => {
    await shared.host?.stop()
    await shared.display?.stop()
    shared.home?.remove()
  })
  return shared
}
