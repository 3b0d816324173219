#!/usr/bin/env node
// The root control panel under volume: a room with 2,000 people connected, which the online-users tab polls
// every 5 seconds, and a family event log of 10,000 events, paged by the service 20 at a time. A production
// build of the web app runs in Debian's Chromium against the service stand-in, signed in as the parent root of
// Damascus Nights. Between polls a few people come and go, so each refresh brings a changed list. Each poll's
// refresh and each page switch of the event log is traced; the figures are, on the renderer's main thread, the
// longest stretch of script in one task (reading the answer, the panel's code and the DOM it changes) and the
// longest rendering of one frame, with the rows on screen and the DOM changes each refresh made. The goals: a
// refresh within one frame of script (16.7 ms) with only the shown page's ten rows in the page, and no page
// switch of the event log with a task over 50 ms.
// Usage: node bench/root-online.mjs [refreshes] [pages]   (default 5 and 10; in a loopback-only namespace:
// unshare -n sh -c 'ip link set lo up; node bench/root-online.mjs')
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { attachRealtime, build, control, createService, launchChromium, serveDist, traced, web } from './pageBench.mjs'

const [REFRESHES = 5, PAGES = 10] = process.argv.slice(2).map(Number)
const ROOM = 1
const PEOPLE = 2_000
const EVENTS = 10_000
const FRAME_MS = 1000 / 60
const LONG_TASK_MS = 50

let seed = 11
const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const pick = (list) => list[Math.floor(random() * list.length)]
const iso = (msAgo) => new Date(Date.now() - msAgo).toISOString()
const TYPES = ['guest', 'guest', 'guest', 'member', 'registered', 'admin', 'superadmin', 'master']
const PLACES = ['SY', 'SA', 'EG', 'JO', 'LB', 'DE', 'Local']

let personNo = 0
const person = () => {
  const n = personNo++
  return {
    roomId: ROOM,
    clientId: `bench-${n}`,
    username: n % 3 === 0 ? `زائر ${n}` : `Visitor ${n}`,
    type: pick(TYPES),
    ip: `10.${n % 250}.${(n >> 8) % 250}.${n % 199}`,
    location: pick(PLACES),
    fingerprint: `fp-bench-${n}`,
    vipId: null,
    joinedAt: iso(Math.floor(random() * 6 * 3_600_000)),
  }
}

const events = () =>
  Array.from({ length: EVENTS }, (_, i) => ({
    familyRootId: 1,
    actor_username: pick(['dn_root', 'dn_helper']),
    action_type: pick(['add_root', 'edit_root', 'delete_root', 'ban_user', 'unban_user', 'room_settings']),
    target_username: `Visitor ${i}`,
    created_at: iso(30 * 86_400_000 + i * 60_000),
  }))

const fmt = (ms) => `${ms.toFixed(1).padStart(6)} ms`
const verdict = (value, goal) => (value <= goal ? 'ok' : 'OVER')

const service = await createService()
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
const out = mkdtempSync(join(tmpdir(), 'korvex-bench-root-'))
let browser, site
try {
  await control(service.url, 'POST', 'state/presence', Array.from({ length: PEOPLE }, person))
  await control(service.url, 'POST', 'state/eventLogs', events())
  process.env.VITE_SERVICE_ORIGIN = service.url
  await build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', build: { outDir: out, emptyOutDir: true } })
  site = await serveDist(out)
  browser = await launchChromium()
  console.log(
    `Root control panel: ${PEOPLE.toLocaleString('en')} people in the room polled every 5 s, an event log of ` +
      `${EVENTS.toLocaleString('en')} events; production build in Chromium ${browser.context.browser()?.version() ?? ''}`,
  )

  const page = await browser.context.newPage()
  await page.addInitScript(() => localStorage.setItem('locale', 'en'))
  await page.goto(`${site.origin}/`)
  await page.waitForSelector('.country-list')
  await page.click('.nav-tab[data-tab="root"]')
  await page.fill('input[name="rt-no-autofill-name"]', 'dn_root')
  await page.fill('input[name="rt-no-autofill-pwd"]', 'root-1234')
  await page.click('.rt-login__submit')
  await page.waitForSelector('.rt-home')

  const liveAnswer = () => page.waitForResponse((r) => r.url().includes('/live-users'), { timeout: 15_000 })
  const twoFrames = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))))
  const rowsShown = () => page.evaluate(() => document.querySelectorAll('.rt-online__row').length)

  console.log(`\n  ${'online users'.padEnd(52)}    script   rendering   DOM changes   goal (script)`)
  let answered = liveAnswer()
  const first = await traced(
    page,
    () => page.click('.root-tab[data-tab="online-users"]'),
    async () => {
      await answered
      await page.waitForSelector('.rt-online__row')
    },
  )
  console.log(`  ${'first load of the tab'.padEnd(52)} ${fmt(first.script)}  ${fmt(first.rendering)}  ${'—'.padStart(12)}   ≤ ${FRAME_MS.toFixed(1)} ms ${verdict(first.script, FRAME_MS)}`)
  await page.evaluate(() => {
    window.__changes = 0
    new MutationObserver((list) => (window.__changes += list.length)).observe(document.querySelector('.rt-online tbody'), {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    })
  })
  let worst = { script: 0, rendering: 0, changes: 0 }
  for (let i = 0; i < REFRESHES; i++) {
    // A few people come and go, and the first page's first person leaves, so the page shown changes.
    const { presence } = service.state.db
    const leaving = presence.findIndex((p) => p.roomId === ROOM && String(p.clientId).startsWith('bench-'))
    presence.splice(leaving, 1)
    presence.push(person(), person(), person())
    await page.evaluate(() => (window.__changes = 0))
    answered = liveAnswer()
    const r = await traced(page, async () => {}, async () => {
      await answered
      await twoFrames()
    })
    const changes = await page.evaluate(() => window.__changes)
    worst = { script: Math.max(worst.script, r.script), rendering: Math.max(worst.rendering, r.rendering), changes: Math.max(worst.changes, changes) }
  }
  const rows = await rowsShown()
  console.log(
    `  ${`5-s refresh, worst of ${REFRESHES} (list of ${PEOPLE.toLocaleString('en')}+ changed)`.padEnd(52)} ${fmt(worst.script)}  ${fmt(worst.rendering)}  ${String(worst.changes).padStart(12)}   ≤ ${FRAME_MS.toFixed(1)} ms ${verdict(worst.script, FRAME_MS)}`,
  )
  console.log(`  ${'rows in the page'.padEnd(52)} ${String(rows).padStart(9)}   (goal: the shown page only, 10) ${rows === 10 ? 'ok' : 'OVER'}`)

  console.log(`\n  ${'family event log'.padEnd(52)}    script   rendering   all tasks   goal (longest task)`)
  const onPage = (n) => () => page.waitForFunction((p) => document.querySelector('.rt-log__page-info')?.textContent.trim().startsWith(`Page ${p} of`), n)
  const open = await traced(page, () => page.click('.root-tab[data-tab="log-history"]'), onPage(1))
  console.log(`  ${'log-history tab (page 1 of 500+)'.padEnd(52)} ${fmt(open.script)}  ${fmt(open.rendering)}  ${fmt(open.total)}   ≤ ${LONG_TASK_MS} ms ${verdict(open.script + open.rendering, LONG_TASK_MS)}`)
  let worstPage = { script: 0, rendering: 0, total: 0 }
  for (let p = 2; p <= PAGES + 1; p++) {
    const r = await traced(page, () => page.click('.rt-log__next'), onPage(p))
    worstPage = { script: Math.max(worstPage.script, r.script), rendering: Math.max(worstPage.rendering, r.rendering), total: Math.max(worstPage.total, r.total) }
  }
  console.log(
    `  ${`next page, worst of ${PAGES}`.padEnd(52)} ${fmt(worstPage.script)}  ${fmt(worstPage.rendering)}  ${fmt(worstPage.total)}   ≤ ${LONG_TASK_MS} ms ${verdict(worstPage.script + worstPage.rendering, LONG_TASK_MS)}`,
  )
} finally {
  await browser?.close().catch(() => {})
  await site?.close()
  if (!service.realtime) realtime.close()
  await service.close()
  rmSync(out, { recursive: true, force: true })
}
