#!/usr/bin/env node
// The room management panel under volume, in both hosts: a room whose login history and reports hold 10,000
// rows each (paged by the service, 20 at a time), whose device ban list holds 5,000 bans (paged by the panel, 15
// at a time) and which has 60 accounts with 15 permission badges each. A production build of the web app (the
// launcher's panel through its test fixture page, and a room window as the room's owner) runs in Debian's
// Chromium against the service stand-in. Each action (a tab switch, a page switch, a sub-tab) is traced; the
// figures are, on the renderer's main thread while the action settles, the longest stretch of script in one task
// (the panel's code and the DOM it builds), the longest rendering of one frame (style, layout, paint), and the
// total of all its tasks. The goals: no script task over 50 ms, and the accounts table built within one frame.
// Usage: node bench/manage-panel.mjs [repeats] [--only text]   (default 3; each action runs once unmeasured,
// then its worst measured run is shown; --only runs the actions whose name contains the text)
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const web = join(root, 'web')
const { build } = await import(join(web, 'node_modules/vite/dist/node/index.js'))
const { createService } = await import(join(root, 'service/src/server.mjs'))
const { attachRealtime } = await import(join(root, 'service/src/realtime/index.mjs'))
const { launchChromium } = await import(join(web, 'tests/browser/chromium.mjs'))
const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))

const args = process.argv.slice(2)
const ONLY = args.includes('--only') ? args[args.indexOf('--only') + 1] : null
const REPEATS = Number(args.find((a, i) => /^\d+$/.test(a) && args[i - 1] !== '--only') ?? 3)
const ROOM = 1
const LOGS = 10_000
const REPORTS = 10_000
const BANS = 5_000
const ACCOUNTS = 60
const LONG_TASK_MS = 50
const FRAME_MS = 1000 / 60

// Deterministic, so two runs read the same data.
let seed = 5
const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const pick = (list) => list[Math.floor(random() * list.length)]
const iso = (msAgo) => new Date(Date.now() - msAgo).toISOString()
const TYPES = ['guest', 'member', 'admin', 'superadmin', 'master', 'registered']

function volume() {
  const logs = Array.from({ length: LOGS }, (_, i) => ({
    roomId: ROOM,
    username: `Visitor ${i}`,
    user_type: pick(TYPES),
    ip_address: `10.${i % 250}.${(i >> 8) % 250}.${i % 199}`,
    location: pick(['SY', 'SA', 'EG', 'Local', 'DE', 'LB']),
    login_date: iso(i * 60_000 + 3_600_000),
    logout_date: iso(i * 60_000),
    duration_seconds: 3_600,
    fingerprint: `fp-bench-${i}`,
  }))
  const reports = Array.from({ length: REPORTS }, (_, i) => ({
    roomId: ROOM,
    admin_username: pick(['Hala', 'Omar', 'Karim', 'Abu Fares']),
    admin_type: pick(['admin', 'superadmin', 'master', 'owner']),
    action_type: pick(['kick', 'ban', 'mute', 'clear_text', 'unban']),
    target_username: `Visitor ${i}`,
    created_at: iso(i * 90_000),
  }))
  const bans = Array.from({ length: BANS }, (_, i) => ({
    roomId: ROOM,
    kind: 'user',
    targetUsername: `Banned ${i}`,
    targetIp: `10.200.${i % 250}.${i % 199}`,
    targetFingerprint: `fp-banned-${i}`,
    banScope: 'device',
    actorUsername: 'Hala',
    createdAt: iso(i * 120_000),
    expiresAt: i % 3 === 0 ? null : new Date(Date.now() + (i + 1) * 3_600_000).toISOString(),
    creatorRootId: null,
  }))
  const keys = ['kickout', 'blockMachine', 'muteUsers', 'sortMicList', 'clearText', 'broadcast', 'unban', 'logs', 'manageAccounts', 'controlPanel', 'roomSettings', 'adminReports', 'manageMembers', 'manageAdmins', 'manageSuperAdmins', 'manageMasters']
  const accounts = Array.from({ length: ACCOUNTS - 8 }, (_, i) => ({
    roomId: ROOM,
    username: `Account ${i}`,
    password: `pass-${i}`,
    type: pick(['member', 'member', 'admin', 'superadmin']),
    locked: random() < 0.2,
    permissions: Object.fromEntries(keys.map((k) => [k, random() < 0.5])),
  }))
  return { logs, reports, bans, accounts }
}

async function control(url, method, path, body) {
  const response = await fetch(`${url}/__control/${path}`, {
    method,
    headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  if (!response.ok) throw new Error(`control ${method} ${path}: ${response.status}`)
  return response.json()
}

const RENDERING = new Set(['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'PaintImage', 'Layerize', 'Commit', 'UpdateLayer', 'HitTest'])

/**
 * The renderer main thread's tasks while `action` runs and the page settles, each split into its script (the
 * panel's code and the DOM it builds) and its rendering (style, layout, paint): the longest of each and the
 * total of all tasks. Times are the thread's own (tdur) where the trace has them: on a busy machine the wall
 * time also counts the time the renderer waited for a processor.
 */
async function traced(page, action, settled) {
  const cdp = await page.context().newCDPSession(page)
  const events = []
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value))
  const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done))
  await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline', transferMode: 'ReportEvents' })
  await action()
  await settled()
  // Two frames after the last change, so that its rendering is in the trace too.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))))
  await cdp.send('Tracing.end')
  await complete
  await cdp.detach()
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  const onMain = events.filter((e) => e.ph === 'X' && main && e.pid === main.pid && e.tid === main.tid).sort((a, b) => a.ts - b.ts)
  const tasks = onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask')
  let script = 0
  let rendering = 0
  let total = 0
  for (const task of tasks) {
    const own = (task.tdur ?? task.dur) / (task.dur || 1)
    let r = 0
    let reach = 0
    for (const e of onMain) {
      if (e === task || e.ts < task.ts || e.ts + e.dur > task.ts + task.dur || e.ts < reach) continue
      if (tasks.includes(e)) continue
      reach = e.ts + e.dur
      if (RENDERING.has(e.name)) r += e.dur
    }
    const all = (task.tdur ?? task.dur) / 1000
    const renderMs = (r * own) / 1000
    total += all
    rendering = Math.max(rendering, renderMs)
    script = Math.max(script, all - renderMs)
  }
  return { script, rendering, total }
}

const fmt = (ms) => `${ms.toFixed(1).padStart(6)} ms`

async function run(page, steps, host) {
  console.log(`\n${host}`)
  console.log(`  ${'action'.padEnd(58)}    script   rendering  all tasks   goal (script)`)
  for (const step of steps) {
    if (ONLY && !step.name.includes(ONLY)) continue
    let worst = { script: 0, rendering: 0, total: 0 }
    // One run unmeasured first: the figures are of a panel that has been used, not of its first paint (but
    // for a step that measures exactly that).
    if (!step.once) {
      await step.before?.()
      await step.action()
      await step.settled()
    }
    for (let i = 0; i < (step.once ? 1 : REPEATS); i++) {
      await step.before?.()
      const r = await traced(page, step.action, step.settled)
      worst = { script: Math.max(worst.script, r.script), rendering: Math.max(worst.rendering, r.rendering), total: Math.max(worst.total, r.total) }
    }
    const goal = step.goal ?? LONG_TASK_MS
    const ok = worst.script <= goal ? 'ok' : 'OVER'
    console.log(`  ${step.name.padEnd(58)} ${fmt(worst.script)}  ${fmt(worst.rendering)}  ${fmt(worst.total)}   ≤ ${goal.toFixed(1)} ms ${ok}`)
  }
}

/** The panel's steps, the same in both hosts. */
function steps(page) {
  const click = (selector) => () => page.locator(selector).first().click()
  const rows = (selector, n) => () => page.waitForFunction(([s, count]) => document.querySelectorAll(s).length === count, [selector, n])
  /** The list of a tab shows page `n` and is no longer loading. */
  const onPage = (tab, n) => () =>
    page.waitForFunction(
      ([t, p]) => {
        const section = document.querySelector(`.rmp-${t}`)
        const footer = section?.querySelector('.rmp-list-footer__page b')?.textContent ?? ''
        return footer.startsWith(`${p} / `) && !section.querySelector('.rmp-table__note') && section.querySelector('tbody tr td')
      },
      [tab, n],
    )
  const badges = () =>
    page.waitForFunction((n) => document.querySelectorAll('.rm-perm-badge').length === n && !document.querySelector('.rmp-accounts .rmp-table__note'), ACCOUNTS * 15)
  const open = (tab) => async () => {
    await click(`.rmp-sidebar__item--${tab}`)()
    await onPage(tab === 'banned' ? 'banned' : tab, 1)()
  }
  return [
    { name: `accounts tab, first entry (${ACCOUNTS} accounts × 15 badges built)`, goal: FRAME_MS, once: true, action: click('.rmp-sidebar__item--accounts'), settled: badges },
    { name: 'login history tab (page 1 of 500+)', before: click('.rmp-sidebar__item--general'), action: click('.rmp-sidebar__item--logs'), settled: onPage('logs', 1) },
    { name: 'login history, next page', before: open('logs'), action: click('.rmp-logs .rmp-list-footer__next'), settled: onPage('logs', 2) },
    { name: 'reports tab (page 1 of 500+)', before: click('.rmp-sidebar__item--general'), action: click('.rmp-sidebar__item--reports'), settled: onPage('reports', 1) },
    { name: 'reports, next page', before: open('reports'), action: click('.rmp-reports .rmp-list-footer__next'), settled: onPage('reports', 2) },
    { name: `banned devices tab (${BANS.toLocaleString('en')}+ bans, 15 a page)`, before: click('.rmp-sidebar__item--general'), action: click('.rmp-sidebar__item--banned'), settled: onPage('banned', 1) },
    {
      name: 'banned devices, next page',
      before: async () => {
        await click('.rmp-sidebar__item--banned')()
        await click('.rmp-subtab--ips')()
        await click('.rmp-subtab--pcs')()
        await onPage('banned', 1)()
      }, action: click('.rmp-banned .rmp-list-footer__next'), settled: onPage('banned', 2) },
    { name: 'banned addresses sub-tab', before: click('.rmp-subtab--pcs'), action: click('.rmp-subtab--ips'), settled: onPage('banned', 1) },
    { name: `accounts tab again (${ACCOUNTS} accounts reloaded)`, goal: FRAME_MS, before: click('.rmp-sidebar__item--general'), action: click('.rmp-sidebar__item--accounts'), settled: badges },
  ]
}

const service = await createService()
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
const out = mkdtempSync(join(tmpdir(), 'korvex-bench-web-'))
let browser, site
try {
  const data = volume()
  await control(service.url, 'POST', 'state/loginLogs', data.logs)
  await control(service.url, 'POST', 'state/adminReports', data.reports)
  await control(service.url, 'POST', 'state/bans', data.bans)
  await control(service.url, 'POST', 'state/roomAccounts', data.accounts)
  // The newest first, as the service lists them.
  service.state.db.loginLogs.sort((a, b) => (a.login_date < b.login_date ? 1 : -1))
  service.state.db.adminReports.sort((a, b) => (a.created_at < b.created_at ? 1 : -1))

  process.env.VITE_SERVICE_ORIGIN = service.url
  await build({
    root: web,
    configFile: join(web, 'vite.config.ts'),
    logLevel: 'error',
    build: {
      outDir: out,
      emptyOutDir: true,
      rollupOptions: { input: { main: join(web, 'index.html'), panel: join(web, 'tests/browser/fixtures/manage-panel.html') } },
    },
  })
  site = await serveDist(out)
  browser = await launchChromium()
  console.log(
    `Room management panel: ${LOGS.toLocaleString('en')} logins, ${REPORTS.toLocaleString('en')} reports, ${BANS.toLocaleString('en')} device bans, ` +
      `${ACCOUNTS} accounts; production build in Chromium ${browser.context.browser()?.version() ?? ''}; worst of ${REPEATS} runs per action`,
  )

  const { token: rootToken } = await control(service.url, 'POST', 'tokens', { kind: 'rootSession', rootId: 1 })
  const launcher = await browser.context.newPage()
  await launcher.addInitScript((t) => {
    localStorage.setItem('rootSessionToken', t)
    localStorage.setItem('locale', 'en')
  }, rootToken)
  await launcher.goto(`${site.origin}/tests/browser/fixtures/manage-panel.html?room=${encodeURIComponent('Damascus Nights')}&actor=dn_root`)
  await launcher.waitForFunction(() => document.body.dataset.ready === '1' && document.querySelector('.rmp'))
  await run(launcher, steps(launcher), 'launcher (root panel fixture)')
  await launcher.close()

  const { token: ownerToken } = await control(service.url, 'POST', 'tokens', { kind: 'room', roomId: ROOM, type: 'owner' })
  const payload = { roomId: ROOM, roomToken: ownerToken, user: { username: 'Abu Fares', avatar: 2, type: 'owner' } }
  const room = await browser.context.newPage()
  await room.addInitScript(() => localStorage.setItem('locale', 'en'))
  await room.goto(`${site.origin}/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload)).toString('base64'))}`)
  await room.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0, null, { timeout: 30_000 })
  await room.locator('.staff-tool--settings').click()
  await room.waitForSelector('.rmp')
  await run(room, steps(room), 'room window (administration dialog, as the owner)')
} finally {
  await browser?.close().catch(() => {})
  await site?.close()
  if (!service.realtime) realtime.close()
  await service.close()
  rmSync(out, { recursive: true, force: true })
}
