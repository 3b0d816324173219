#!/usr/bin/env node
// The supporters list of a VIP profile: `getTopGifters` over a points history of 10,000 entries (every text
// form it reads, gifts to other profiles, gifts too small, repeat givers), timed in Node's V8 and in the page's
// own engine; then the room page's profile dialog in Debian's Chromium (a production build against the service
// stand-in) with that history answered one second late, showing that the hero paints long before the
// supporters, and the page's longest task once the history arrives beside the cost of merely parsing it.
// Usage: node bench/top-gifters.mjs [runs]   (default 200 timed runs; "--node" skips the browser part)
import { mkdtempSync, rmSync } from 'node:fs'
import { readFile } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const web = join(root, 'web')
const vite = await import(join(web, 'node_modules/vite/dist/node/index.js'))

const NODE_ONLY = process.argv.includes('--node')
const RUNS = Number(process.argv.slice(2).find((a) => !a.startsWith('--')) ?? 200)
const ENTRIES = 10_000
const FRAME_MS = 1000 / 60
const HISTORY_DELAY_MS = 1000

// Deterministic, so two runs read the same history.
let seed = 11
const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const pick = (list) => list[Math.floor(random() * list.length)]

function history(vipName) {
  const givers = Array.from({ length: 300 }, (_, i) => `Giver ${i}`)
  const forms = [
    (g, to) => `Points received from ${g} for ${to}: thank you for tonight`,
    (g, to) => `Gift received from ${g} for ${to}`,
    (g, to) => `(for ${to}) received from ${g} - bravo`,
    (g, to) => `هدية (for ${to}) نقاط من ${g}`,
    (g, to) => `(for ${to}) من ${g}: شكراً`,
  ]
  return Array.from({ length: ENTRIES }, (_, i) => {
    const to = random() < 0.2 ? 'Someone Else' : vipName
    const amount = random() < 0.1 ? 10 : 30 + Math.floor(random() * 2000)
    return { id: i + 1, amount, type: 'gift_received', name: pick(givers), description: pick(forms)(pick(givers), to), message: '' }
  })
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]
const ms = (n) => `${n.toFixed(2)} ms`

async function timeInNode(entries) {
  const server = await vite.createServer({
    root: web,
    configFile: join(web, 'vite.config.ts'),
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false },
  })
  const { getTopGifters } = await server.ssrLoadModule('/src/views/room/profiles/vipProfileView.ts')
  await server.close()
  for (let i = 0; i < 20; i++) getTopGifters(entries, 'Zain')
  const times = []
  let top = []
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now()
    top = getTopGifters(entries, 'Zain')
    times.push(performance.now() - start)
  }
  times.sort((a, b) => a - b)
  console.log(`getTopGifters, ${ENTRIES.toLocaleString('en')} entries, ${RUNS} runs (Node ${process.version}):`)
  console.log(`  median ${ms(percentile(times, 50))}, p95 ${ms(percentile(times, 95))}, max ${ms(times[times.length - 1])}`)
  console.log(`  goal: well under one frame (${ms(FRAME_MS)}); top: ${top.map((g) => `${g.name} ${g.amount}`).join(', ')}`)
}

async function timeInChromium(entries) {
  const { createService } = await import(join(root, 'service/src/server.mjs'))
  const { attachRealtime } = await import(join(root, 'service/src/realtime/index.mjs'))
  const { launchChromium } = await import(join(web, 'tests/browser/chromium.mjs'))
  const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))

  const service = await createService()
  const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
  const out = mkdtempSync(join(tmpdir(), 'korvex-bench-web-'))
  process.env.VITE_SERVICE_ORIGIN = service.url
  await vite.build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', build: { outDir: out, emptyOutDir: true } })
  const site = await serveDist(out)
  const browser = await launchChromium()
  try {
    // Zain's owner is customer 2: its history answers late, with the long list.
    await fetch(`${service.url}/__control/scripts`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
      body: JSON.stringify({ method: 'GET', path: '/api/points/users/2/history', status: 200, body: entries, delayMs: HISTORY_DELAY_MS }),
    })
    const open = async (vipId, username) => {
      const page = await browser.context.newPage()
      await page.addInitScript(() => localStorage.setItem('locale', 'en'))
      const payload = {
        roomId: 3,
        vipToken: service.mintToken({ kind: 'vip', vipId }),
        roomToken: service.mintToken({ kind: 'room', roomId: 3, type: 'registered', vipId, username }),
        user: { username, avatar: 1, type: 'registered' },
      }
      await page.goto(`${site.origin}/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload)).toString('base64'))}`)
      await page.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0, null, { timeout: 30_000 })
      return page
    }
    const page = await open(1, 'Nora')
    // The same function in the page's own engine, on the same history.
    const source = await readFile(join(web, 'src/views/room/profiles/vipProfileView.ts'), 'utf8')
    const { code } = await vite.transformWithOxc(source, 'vipProfileView.ts', { lang: 'ts' })
    await page.addScriptTag({ content: `${code.replace(/^export /gm, '')}\nwindow.__getTopGifters = getTopGifters` })
    const inPage = await page.evaluate(
      ({ entries, runs }) => {
        for (let i = 0; i < 20; i++) window.__getTopGifters(entries, 'Zain')
        const times = []
        for (let i = 0; i < runs; i++) {
          const start = performance.now()
          window.__getTopGifters(entries, 'Zain')
          times.push(performance.now() - start)
        }
        return times.sort((a, b) => a - b)
      },
      { entries, runs: RUNS },
    )
    const parseMs = await page.evaluate((text) => {
      const start = performance.now()
      JSON.parse(text)
      return performance.now() - start
    }, JSON.stringify(entries))
    console.log(`getTopGifters in the page's engine: median ${ms(percentile(inPage, 50))}, p95 ${ms(percentile(inPage, 95))} (goal: well under ${ms(FRAME_MS)})`)
    await open(3, 'Zain')
    await page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
    await page.evaluate(() => {
      const marks = (window.__marks = { tasks: [] })
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) marks.tasks.push([entry.startTime, entry.duration])
      }).observe({ entryTypes: ['longtask'] })
      const seen = (selector, name) => {
        const check = () => {
          if (!marks[name] && document.querySelector(selector)) requestAnimationFrame(() => (marks[name] = performance.now()))
        }
        new MutationObserver(check).observe(document.body, { childList: true, subtree: true })
      }
      document.addEventListener('click', () => (marks.clicked ??= performance.now()), { capture: true })
      seen('.vip-profile__name', 'hero')
      seen('.vip-profile__gifter', 'supporters')
    })
    await page.locator('.user-item', { hasText: 'Zain' }).click({ button: 'right' })
    await page.locator('.user-menu .user-menu__item', { hasText: 'View profile' }).click()
    await page.waitForFunction(() => window.__marks.supporters, null, { timeout: 30_000 })
    await page.waitForTimeout(300)
    const marks = await page.evaluate(() => window.__marks)
    const clickedAt = marks.clicked
    console.log(`Profile dialog in ${browser.context.browser()?.version() ? `Chromium ${browser.context.browser().version()}` : 'Chromium'}, history answered ${HISTORY_DELAY_MS} ms late:`)
    console.log(`  hero painted ${ms(marks.hero - clickedAt)} after the click on View profile (goal: before the history answers)`)
    console.log(`  supporters painted ${ms(marks.supporters - clickedAt)} after it`)
    const longest = (from, to) => Math.max(0, ...marks.tasks.filter(([start]) => start >= from && start < to).map(([, d]) => d))
    const answeredAt = clickedAt + HISTORY_DELAY_MS
    const task = (d) => (d ? ms(d) : 'none over 50 ms')
    console.log(`  longest task while the dialog opened: ${task(longest(clickedAt, answeredAt))}`)
    console.log(`  longest task once the history answered: ${task(longest(answeredAt, Infinity))}, of which reading the`)
    console.log(`  ${(JSON.stringify(entries).length / 1e6).toFixed(1)} MB answer (JSON.parse alone) takes ${ms(parseMs)} (goal: the list adds well under a frame)`)
  } finally {
    await browser.close().catch(() => {})
    await site.close()
    rmSync(out, { recursive: true, force: true })
    if (!service.realtime) realtime.close()
    await service.close()
  }
}

const entries = history('Zain')
await timeInNode(entries)
if (!NODE_ONLY) await timeInChromium(entries)
