#!/usr/bin/env node
// Cold start of the host showing the launcher, side by side with Debian's Chromium in --app mode loading the
// same bundle, both against the service stand-in (started here on port 8787, the origin the bundle is built
// for: run the benchmark in a network namespace). Per start: the time to first paint (the splash of
// index.html) and to the lobby's first room rows (what the user waits for), and the memory of the whole
// process tree, as PSS and as distinct physical pages (which, unlike PSS, does not move with whatever else on
// the machine shares the same libraries; reading page frames needs root). Prints medians, the ratios
// host / Chromium and the load average. Usage: node bench/startup.mjs [runs] [--weights]   (needs ./scripts/build.sh first). Also prints
// what the launcher loads before its first rows and what a room window loads, gzip, beside their goals.
import { spawn } from 'node:child_process'
import { readFileSync, readdirSync, mkdtempSync, rmSync, existsSync, statSync, openSync, readSync, closeSync } from 'node:fs'
import { createServer } from 'node:http'
import { loadavg, tmpdir } from 'node:os'
import { extname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { gzipSync } from 'node:zlib'
import { createRequire } from 'node:module'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const require = createRequire(join(root, 'web', 'package.json'))
const { chromium } = require('playwright-core')
const harness = await import(join(root, 'web/tests/host/harness.mjs'))
const { createService } = await import(join(root, 'service/src/server.mjs'))
const { startDisplay, makeHome, freePort, waitFor, sleep, hostBinary } = harness

const WEIGHTS_ONLY = process.argv.includes('--weights')
const runs = Number(process.argv.slice(2).find((a) => !a.startsWith('--')) ?? 5)
const SETTLE_MS = 2000
const PAGE = 4096
const GOALS = { firstRowsMs: 900, firstRowsRatio: 0.85, launcherKiB: 150, roomKiB: 220 }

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

/**
 * Distinct physical pages mapped by the processes (KiB): every present page of every mapping that has any
 * resident memory, counted once however many of the processes map it. Null when page frames cannot be read.
 */
function distinctPagesKiB(pids) {
  const frames = new Set()
  const entry = Buffer.alloc(8 * 4096)
  let readable = false
  for (const pid of pids) {
    let smaps, fd
    try {
      smaps = readFileSync(`/proc/${pid}/smaps`, 'utf8')
      fd = openSync(`/proc/${pid}/pagemap`, 'r')
    } catch {
      continue
    }
    try {
      let range = null
      for (const line of smaps.split('\n')) {
        const head = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line)
        if (head) range = [parseInt(head[1], 16) / PAGE, parseInt(head[2], 16) / PAGE]
        const rss = /^Rss:\s+(\d+)/.exec(line)
        if (!rss || !range || Number(rss[1]) === 0) continue
        for (let page = range[0]; page < range[1]; ) {
          const count = Math.min(range[1] - page, entry.length / 8)
          const got = readSync(fd, entry, 0, count * 8, page * 8) / 8
          if (got <= 0) break
          for (let i = 0; i < got; i++) {
            const high = entry.readUInt32LE(i * 8 + 4)
            if (!(high & 0x80000000)) continue // not present
            const frame = (high & 0x7fffff) * 2 ** 32 + entry.readUInt32LE(i * 8)
            if (frame === 0) continue // frame numbers hidden from this user
            readable = true
            frames.add(frame)
          }
          page += got
        }
      }
    } catch {
      // The process ended while it was read; what was read counts.
    } finally {
      closeSync(fd)
    }
  }
  return readable ? (frames.size * PAGE) / 1024 : null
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

/** When the first room rows of the lobby were painted (their element timing), as an epoch time. */
function firstRowsEpoch(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        new PerformanceObserver((list, observer) => {
          const rows = list.getEntries().filter((e) => e.identifier === 'lobby-room')
          if (!rows.length) return
          observer.disconnect()
          resolve(performance.timeOrigin + Math.min(...rows.map((e) => e.renderTime || e.loadTime)))
        }).observe({ type: 'element', buffered: true })
      }),
  )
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
  const rowsMs = (await firstRowsEpoch(page)) - child.spawnedAt
  await sleep(SETTLE_MS)
  const vault = await vaultOpening(page)
  const pss = pssKiB(child.pid)
  const pages = distinctPagesKiB(tree(child.pid))
  await browser.close().catch(() => {})
  const pids = tree(child.pid)
  child.kill('SIGTERM')
  await waitFor(() => pids.every((p) => !existsSync(`/proc/${p}`)), { timeout: 15000, what: 'exit' }).catch(() =>
    pids.forEach((p) => { try { process.kill(p, 'SIGKILL') } catch {} }),
  )
  await sleep(200)
  cleanup()
  return { startMs, rowsMs, pssMiB: pss / 1024, pagesMiB: pages === null ? NaN : pages / 1024, vaultStartMs: vault.startMs, vaultMs: vault.durationMs }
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

/** The scripts and stylesheets of the bundle a page has requested before `until` (ms after its time origin). */
const loadedAssets = (page, until = Infinity) =>
  page.evaluate(
    (before) =>
      performance
        .getEntriesByType('resource')
        .filter((e) => e.startTime < before)
        .map((e) => new URL(e.name).pathname)
        .filter((p) => /^\/assets\/.*\.(?:js|css)$/.test(p)),
    until,
  )

/** Gzip KiB of bundle files, counted from the built files. */
function weigh(paths) {
  const dist = join(root, 'web', 'dist')
  const sizes = [...new Set(paths)].map((p) => [p, gzipSync(readFileSync(join(dist, p)), { level: 9 }).length])
  if (process.env.KORVEX_BENCH_FILES) for (const [p, n] of sizes) console.log(`  ${(n / 1024).toFixed(1).padStart(6)} KiB ${p}`)
  return { kib: sizes.reduce((sum, [, n]) => sum + n, 0) / 1024, files: sizes.length }
}

const BENCH_ROOM = { roomId: 3, user: { username: 'Bench', avatar: 4, type: 'guest' } }
const roomQuery = `room?p=${encodeURIComponent(Buffer.from(JSON.stringify(BENCH_ROOM)).toString('base64'))}`
const roomShown = (page) =>
  page.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0, null, { timeout: 30000 })

// The browser fingerprint library's chunk: a plain browser computes the device id with it, the host natively (its
// pages never load it), so the host's windows load the same files but this one.
const BROWSER_ONLY = /^\/assets\/fp\.esm-[^/]+\.js$/

/**
 * What each window loads (gzip KiB of the bundle's scripts and stylesheets it requested), in the default
 * language: the launcher up to its first room rows; a room window up to the room shown with its member list,
 * plus a second for what it loads right after. Chunks fetched later on demand (a dialog opened, the other
 * language, the media stack once a voice is heard or sent) are not counted. Measured in a headless Chromium on
 * the served bundle (the host's engine does not list the loads of its own scheme), and given for the host too.
 */
async function windowWeights() {
  const { launchChromium } = await import(join(root, 'web/tests/browser/chromium.mjs'))
  const browser = await launchChromium()
  const both = (paths) => ({ chromium: weigh(paths), host: weigh(paths.filter((p) => !BROWSER_ONLY.test(p))) })
  try {
    const launcher = await browser.context.newPage()
    await launcher.goto(appUrl)
    const rowsAt = await firstRowsEpoch(launcher)
    const launcherWeight = both(await loadedAssets(launcher, rowsAt - (await launcher.evaluate(() => performance.timeOrigin))))
    const room = await browser.context.newPage()
    await room.goto(`${appUrl}${roomQuery}`)
    await roomShown(room)
    await sleep(1000)
    return { launcher: launcherWeight, room: both(await loadedAssets(room)) }
  } finally {
    await browser.close()
  }
}

const service = await createService({ port: 8787 })
const server = await serveDist()
const appUrl = `http://127.0.0.1:${server.address().port}/`
const weights = await windowWeights()
const met = (value, goal) => (value <= goal ? 'met' : 'NOT met')
const printWeights = () => {
  const line = (what, w, goal) =>
    `${what}: ${w.host.kib.toFixed(1)} KiB gzip in ${w.host.files} files in the host, goal ≤ ${goal} KiB: ${met(w.host.kib, goal)}` +
    ` (a plain browser, with the fingerprint library: ${w.chromium.kib.toFixed(1)} KiB)`
  console.log(line('launcher JS and CSS before its first rows', weights.launcher, GOALS.launcherKiB))
  console.log(line('room window JS and CSS, everything it loads', weights.room, GOALS.roomKiB))
}
if (WEIGHTS_ONLY) {
  printWeights()
  server.close()
  await service.close()
  process.exit(0)
}
const display = await startDisplay()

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
await service.close()

const FIELDS = ['startMs', 'rowsMs', 'pssMiB', 'pagesMiB']
const summary = Object.fromEntries(
  Object.entries(results).map(([k, v]) => [k, Object.fromEntries(FIELDS.map((f) => [f, median(v.map((r) => r[f]))]))]),
)
const row = (label, values, digits) =>
  label.padEnd(22) + FIELDS.map((f, i) => values[f].toFixed(i < 2 ? 0 : digits).padStart(i < 2 ? 12 : 14)).join('')
console.log(`runs: ${runs} each, medians; memory of the process tree ${SETTLE_MS} ms after the first rows; load average ${loadavg().map((l) => l.toFixed(2)).join(' ')}`)
console.log(`${''.padEnd(22)}${'first paint'.padStart(12)}${'first rows'.padStart(12)}${'PSS'.padStart(14)}${'pages'.padStart(14)}`)
console.log(row('Korvex host', summary.host, 1) + '   (ms, ms, MiB, MiB)')
console.log(row('Chromium --app', summary.chromium, 1))
const ratio = Object.fromEntries(FIELDS.map((f) => [f, summary.host[f] / summary.chromium[f]]))
console.log('ratio host/chromium'.padEnd(22) + FIELDS.map((f) => ratio[f].toFixed(2).padStart(f === 'startMs' || f === 'rowsMs' ? 12 : 14)).join(''))
console.log(`host: process start to the lobby's first rows ${summary.host.rowsMs.toFixed(0)} ms, goal ≤ ${GOALS.firstRowsMs} ms: ${summary.host.rowsMs <= GOALS.firstRowsMs ? 'met' : 'NOT met'}`)
console.log(`host/Chromium, process start to the first rows: ${ratio.rowsMs.toFixed(2)}, goal ≤ ${GOALS.firstRowsRatio}: ${ratio.rowsMs <= GOALS.firstRowsRatio ? 'met' : 'NOT met'}`)
printWeights()
const vaultOf = (v) => median(v.map((r) => r.vaultStartMs))
const vaultMsOf = (v) => median(v.map((r) => r.vaultMs))
console.log(
  `vault (host): opening starts ${vaultOf(results.host).toFixed(0)} ms after navigation, takes ${vaultMsOf(results.host).toFixed(0)} ms` +
    ' (goal: starts after the lobby has painted; first paint must not regress)',
)
if (Number.isNaN(summary.host.pagesMiB)) console.log('(distinct pages need root to read page frame numbers)')
