#!/usr/bin/env node
// Cold start to first paint and resident memory (PSS of the whole process tree) of the host showing the
// launcher, side by side with Debian's Chromium in --app mode loading the same bundle. Prints medians and
// the ratios host / Chromium, and when the host's launcher opened its vault (it waits for the lobby's first
// lists, so the key derivation never delays them). Usage: node bench/startup.mjs [runs]   (needs
// ./scripts/build.sh first)
import { spawn } from 'node:child_process'
import { readFileSync, readdirSync, mkdtempSync, rmSync, existsSync, statSync } from 'node:fs'
import { createServer } from 'node:http'
import { tmpdir } from 'node:os'
import { extname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { createRequire } from 'node:module'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const require = createRequire(join(root, 'web', 'package.json'))
const { chromium } = require('playwright-core')
const harness = await import(join(root, 'web/tests/host/harness.mjs'))
const { startDisplay, makeHome, freePort, waitFor, sleep, hostBinary } = harness

const runs = Number(process.argv[2] ?? 5)
const SETTLE_MS = 2000

function childrenOf(pid) {
  const kids = []
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8')
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      if (ppid === pid) kids.push(Number(entry))
    } catch {}
  }
  return kids
}

function tree(pid) {
  const all = []
  const stack = [pid]
  while (stack.length) {
    const p = stack.pop()
    all.push(p)
    stack.push(...childrenOf(p))
  }
  return all
}

function pssKiB(pid) {
  let total = 0
  const stack = [pid]
  while (stack.length) {
    const p = stack.pop()
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8')
      total += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0)
    } catch {}
    stack.push(...childrenOf(p))
  }
  return total
}

async function firstPaintEpoch(cdpUrl, matchUrl) {
  const browser = await chromium.connectOverCDP(cdpUrl, { noDefaults: true })
  const page = await waitFor(() => browser.contexts()[0]?.pages().find((p) => matchUrl(p.url())), {
    timeout: 20000,
    what: 'page',
  })
  const epoch = await waitFor(
    () =>
      page
        .evaluate(() => {
          const fp = performance.getEntriesByType('paint').find((e) => e.name === 'first-paint')
          return fp ? performance.timeOrigin + fp.startTime : null
        })
        .catch(() => null),
    { timeout: 20000, what: 'first paint' },
  )
  return { browser, page, epoch }
}

/** The launcher's vault opening: its start after the page's time origin and its length, both in ms. */
async function vaultOpening(page) {
  const entry = await waitFor(
    () =>
      page
        .evaluate(() => {
          const e = performance.getEntriesByName('korvex:vault-open')[0]
          return e ? { startMs: e.startTime, durationMs: e.duration } : null
        })
        .catch(() => null),
    { timeout: 20000, what: 'the vault to open' },
  ).catch(() => null)
  return entry ?? { startMs: NaN, durationMs: NaN }
}

async function waitForPort(port) {
  await waitFor(
    async () => {
      try {
        return (await fetch(`http://127.0.0.1:${port}/json/version`)).ok
      } catch {
        return false
      }
    },
    { timeout: 20000, interval: 5, what: 'debugging port' },
  )
}

async function measure(launch) {
  const { child, cdpUrl, matchUrl, cleanup } = await launch()
  const { browser, page, epoch } = await firstPaintEpoch(cdpUrl, matchUrl)
  const startMs = epoch - child.spawnedAt
  await sleep(SETTLE_MS)
  const vault = await vaultOpening(page)
  const pss = pssKiB(child.pid)
  await browser.close().catch(() => {})
  const pids = tree(child.pid)
  child.kill('SIGTERM')
  await waitFor(() => pids.every((p) => !existsSync(`/proc/${p}`)), { timeout: 15000, what: 'exit' }).catch(() =>
    pids.forEach((p) => { try { process.kill(p, 'SIGKILL') } catch {} }),
  )
  await sleep(200)
  cleanup()
  return { startMs, pssMiB: pss / 1024, vaultStartMs: vault.startMs, vaultMs: vault.durationMs }
}

function serveDist() {
  const dist = join(root, 'web', 'dist')
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
    '.png': 'image/png', '.gif': 'image/gif', '.mp3': 'audio/mpeg', '.wav': 'audio/wav', '.ico': 'image/x-icon' }
  const server = createServer((req, res) => {
    let file = join(dist, decodeURIComponent(new URL(req.url, 'http://x').pathname))
    if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) file = join(dist, 'index.html')
    res.setHeader('content-type', types[extname(file)] ?? 'application/octet-stream')
    res.end(readFileSync(file))
  })
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)))
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]

// The launcher's lobby asks the service for its lists; the stand-in answers them as the real service would.
const { startStandIn } = await import(join(root, 'web/tests/browser/launcher-env.mjs'))
const standIn = await startStandIn({ port: 8787 }).catch((e) => {
  console.log(`(no stand-in on 8787: ${e.message}; the lobby's lists fail and the vault opens after the wait)`)
  return null
})
const display = await startDisplay()
const server = await serveDist()
const appUrl = `http://127.0.0.1:${server.address().port}/`

const hostLaunch = async () => {
  const home = makeHome()
  const port = await freePort()
  const spawnedAt = Date.now()
  const child = spawn(hostBinary, [], {
    env: harness.hostEnv(display.display, home, { KORVEX_REMOTE_DEBUGGING: `127.0.0.1:${port}` }),
    stdio: 'ignore',
  })
  child.spawnedAt = spawnedAt
  await waitForPort(port)
  return { child, cdpUrl: `http://127.0.0.1:${port}`, matchUrl: (u) => u.startsWith('korvex://app'), cleanup: home.remove }
}

const chromiumLaunch = async () => {
  const profile = mkdtempSync(join(tmpdir(), 'korvex-bench-chromium-'))
  const port = await freePort()
  const spawnedAt = Date.now()
  const child = spawn('/usr/bin/chromium', [
    `--app=${appUrl}`, `--user-data-dir=${profile}`, `--remote-debugging-port=${port}`, '--no-sandbox',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--window-size=1280,800',
  ], { env: { ...process.env, DISPLAY: display.display }, stdio: 'ignore' })
  child.spawnedAt = spawnedAt
  await waitForPort(port)
  return { child, cdpUrl: `http://127.0.0.1:${port}`, matchUrl: (u) => u.startsWith(appUrl),
    cleanup: () => rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }) }
}

const results = { host: [], chromium: [] }
for (let i = 0; i < runs; i++) {
  results.host.push(await measure(hostLaunch))
  results.chromium.push(await measure(chromiumLaunch))
}
server.close()
await display.stop()
await standIn?.close()

const summary = Object.fromEntries(
  Object.entries(results).map(([k, v]) => [
    k,
    {
      startMs: median(v.map((r) => r.startMs)),
      pssMiB: median(v.map((r) => r.pssMiB)),
      vaultStartMs: median(v.map((r) => r.vaultStartMs)),
      vaultMs: median(v.map((r) => r.vaultMs)),
    },
  ]),
)
console.log(`runs: ${runs} each, medians; first paint of the launcher page; PSS of the process tree after ${SETTLE_MS} ms`)
console.log('                      start → first paint    PSS')
console.log(`Korvex host           ${summary.host.startMs.toFixed(0).padStart(8)} ms        ${summary.host.pssMiB.toFixed(1).padStart(7)} MiB`)
console.log(`Chromium --app        ${summary.chromium.startMs.toFixed(0).padStart(8)} ms        ${summary.chromium.pssMiB.toFixed(1).padStart(7)} MiB`)
console.log(`ratio host/chromium   ${(summary.host.startMs / summary.chromium.startMs).toFixed(2).padStart(8)}           ${(summary.host.pssMiB / summary.chromium.pssMiB).toFixed(2).padStart(7)}`)
console.log(
  `vault (host)          opening starts ${summary.host.vaultStartMs.toFixed(0)} ms after navigation, takes ${summary.host.vaultMs.toFixed(0)} ms` +
    '   (goal: starts after the lobby has painted; first paint must not regress)',
)
