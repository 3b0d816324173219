#!/usr/bin/env node
// A room page watching four cameras at size x2 while its member list takes 50 events a second: the frame gaps
// of the watching page against the member list's budget (17 ms, one frame at 60 Hz). Four publishers in
// Debian's Chromium (fake cameras, VP8 through the stand-in's werift forwarding end) are watched by one page
// of a production build: one camera in the viewer window set to x2, three more through the same webcam
// engine in boxes of the same width, as the other floating windows would show them. The room holds 2,000
// members (presence records of the stand-in); the events are floor states, joins and leaves, typing,
// self-mutes and status changes. A quiet period with the cameras playing comes first for comparison.
// Besides the frame gaps it reports the page's main-thread time in long tasks (over 50 ms), which tells the
// page's own work apart from a compositor that cannot keep up with the videos.
// Usage: node bench/webcam.mjs [seconds] [cameras]   (default 10 s and 4 cameras; run it in a loopback-only
// network namespace)
import { mkdtempSync, rmSync } from 'node:fs'
import { cpus, loadavg, tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const web = join(root, 'web')
const { build } = await import(join(web, 'node_modules/vite/dist/node/index.js'))
const { createService } = await import(join(root, 'service/src/server.mjs'))
const { attachRealtime } = await import(join(root, 'service/src/realtime/index.mjs'))
const { launchChromium } = await import(join(web, 'tests/browser/chromium.mjs'))
const { MEDIA_CHROMIUM_ARGS } = await import(join(web, 'tests/browser/fixtures/mediaPage.mjs'))
const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))
const { FRAME_BUDGET_MS, formatGaps, gapSummary, roomCrowd, roomPath, seededRandom, USUAL_MIX } = await import('./roomLoad.mjs')

const SECONDS = Number(process.argv[2] ?? 10)
const MEMBERS = 2000
const EVENTS_PER_SECOND = 50
const CAMERAS = Math.max(1, Number(process.argv[3] ?? 4))
const ROOM = 11
const X2_WIDTH = 480
const rng = seededRandom(11)

const guest = (username) => ({ roomId: ROOM, user: { username, avatar: 3, type: 'guest' } })

// The production build, with the window's webcam engine reachable by the benchmark (and nothing else changed).
const exposeEngine = {
  name: 'korvex-bench-expose-webcam-engine',
  transform(code, id) {
    if (!id.endsWith('/src/main/main.ts')) return null
    return `${code}\nimport { useRoomWebcam as __benchWebcam } from '@/views/room/media'\n;window.__benchWebcam = __benchWebcam\n`
  },
}

const service = await createService()
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
const out = mkdtempSync(join(tmpdir(), 'korvex-bench-webcam-'))
let site, publishers, watcher, pump
try {
  process.env.VITE_SERVICE_ORIGIN = service.url
  await build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', plugins: [exposeEngine], build: { outDir: out, emptyOutDir: true } })
  site = await serveDist(out)

  const crowd = roomCrowd({ service, realtime, roomId: ROOM, count: MEMBERS - CAMERAS - 1, rng, statuses: ['available', 'busy', 'away'] })

  const open = async (browser, name) => {
    const page = await browser.context.newPage()
    await page.addInitScript(() => localStorage.setItem('locale', 'en'))
    await page.goto(`${site.origin}${roomPath(guest(name))}`)
    await page.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 1, null, { timeout: 60_000 })
    return page
  }

  /** Scrolls the member list (which draws only the rows in view) until the member's row is drawn. */
  const reveal = (page, name) =>
    page.waitForFunction(
      (n) => {
        const row = [...document.querySelectorAll('.user-item')].find((r) => r.querySelector('.user-item__name').textContent === n)
        if (row) return true
        const list = document.querySelector('.member-list')
        list.scrollTop = list.scrollTop + list.clientHeight >= list.scrollHeight ? 0 : list.scrollTop + list.clientHeight
        return false
      },
      name,
      { timeout: 30_000, polling: 100 },
    )

  // Each camera in a browser of its own, so its encoder does not share the watching page's renderer.
  publishers = []
  for (let i = 1; i <= CAMERAS; i++) {
    const browser = await launchChromium({ args: MEDIA_CHROMIUM_ARGS })
    publishers.push(browser)
    const page = await open(browser, `Camera ${i}`)
    await page.locator('.camera-button').click()
    await page.waitForFunction(() => document.querySelector('.camera-panel__video')?.readyState >= 2, null, { timeout: 30_000 })
    await page.locator('.camera-panel__policy').selectOption('accept')
  }
  watcher = await launchChromium({ args: MEDIA_CHROMIUM_ARGS })
  const page = await open(watcher, 'Watcher')
  await page.waitForFunction((n) => document.querySelector('.member-list')?.dataset.memberCount === String(n), MEMBERS, { timeout: 60_000 })

  // The first camera in the viewer window at x2, through the member menu as a user opens it.
  await reveal(page, 'Camera 1')
  await page.locator('.user-item', { has: page.locator('.user-item__name', { hasText: 'Camera 1' }) }).click({ button: 'right' })
  await page.locator('.user-menu__item', { hasText: 'View webcam' }).click()
  await page.locator('.webcam-viewer__size', { hasText: 'x2' }).click()
  // The other three through the same engine, each in a box as wide as the x2 window.
  const ids = Object.fromEntries(
    realtime.snapshot().rooms.find((r) => r.id === ROOM).members.map((m) => [m.username, m.clientId]),
  )
  await page.evaluate((known) => (window.__benchIds = known), ids)
  await page.evaluate(
    ({ names, width }) => {
      const engine = window.__benchWebcam()
      const idOf = (name) => window.__benchIds[name]
      window.__benchBoxes = names.map((name, i) => {
        const id = idOf(name)
        engine.requestView(id)
        const video = Object.assign(document.createElement('video'), { autoplay: true, muted: true, playsInline: true })
        Object.assign(video.style, { position: 'fixed', zIndex: 1500, width: `${width}px`, top: `${60 + i * 40}px`, left: `${40 + i * 60}px`, background: '#000' })
        document.body.appendChild(video)
        const attach = () => {
          const stream = engine.remoteStreams.get(id)
          if (stream && video.srcObject !== stream) {
            video.srcObject = stream
            video.play().catch(() => {})
          }
          if (!stream) setTimeout(attach, 100)
        }
        attach()
        return video
      })
    },
    { names: Array.from({ length: CAMERAS - 1 }, (_, i) => `Camera ${i + 2}`), width: X2_WIDTH },
  )
  await page.waitForFunction(
    (n) => {
      const all = [...document.querySelectorAll('.webcam-viewer__video')].concat(window.__benchBoxes)
      return all.length === n && all.every((v) => v.getVideoPlaybackQuality().totalVideoFrames > 10)
    },
    CAMERAS,
    { timeout: 60_000, polling: 250 },
  )

  /** Frame gaps of the page over `seconds`, and the frames each video decoded and dropped meanwhile. */
  const measure = (seconds) =>
    page.evaluate(
      ({ ms, pick }) =>
        new Promise((done) => {
          const all = [...document.querySelectorAll(pick)].concat(window.__benchBoxes)
          const before = all.map((v) => v.getVideoPlaybackQuality())
          let longTasks = 0
          const observer = new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) longTasks += entry.duration
          })
          observer.observe({ entryTypes: ['longtask'] })
          const gaps = []
          let last = performance.now()
          const end = last + ms
          const frame = (now) => {
            gaps.push(now - last)
            last = now
            if (now < end) requestAnimationFrame(frame)
            else {
              const after = all.map((v) => v.getVideoPlaybackQuality())
              observer.disconnect()
              done({
                gaps,
                longTasks,
                videos: after.map((q, i) => ({
                  fps: (q.totalVideoFrames - before[i].totalVideoFrames) / (ms / 1000),
                  dropped: q.droppedVideoFrames - before[i].droppedVideoFrames,
                })),
              })
            }
          }
          requestAnimationFrame(frame)
        }),
      { ms: seconds * 1000, pick: '.webcam-viewer__video' },
    )
  const summary = ({ gaps, longTasks, videos: v }) => ({ ...gapSummary(gaps), longTasks, videos: v })
  const fmt = (s) =>
    `${formatGaps(s)}, ${s.longTasks.toFixed(0)} ms in long tasks; ` +
    `cameras ${s.videos.map((x) => `${x.fps.toFixed(0)} fps/${x.dropped} dropped`).join(', ')}`

  const quiet = summary(await measure(Math.min(5, SECONDS)))
  let sent = 0
  pump = setInterval(() => {
    crowd.events[USUAL_MIX[Math.floor(rng.random() * USUAL_MIX.length)]]()
    sent++
  }, 1000 / EVENTS_PER_SECOND)
  const loaded = summary(await measure(SECONDS))
  clearInterval(pump)
  pump = null

  const version = watcher.context.browser()?.version() ?? ''
  console.log(`webcams: ${CAMERAS} cameras watched at ${X2_WIDTH} px (x2) in a room of ${MEMBERS} members; Chromium ${version}`)
  console.log(`quiet, cameras playing        frame gaps: ${fmt(quiet)}`)
  console.log(`${EVENTS_PER_SECOND} events/s (${sent} in ${SECONDS} s)  frame gaps: ${fmt(loaded)}`)
  console.log(`p95 frame gap under load: ${loaded.p95.toFixed(1)} ms (goal ≤ ${FRAME_BUDGET_MS} ms, the member list's budget); load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`)
} finally {
  if (pump) clearInterval(pump)
  await watcher?.close().catch(() => {})
  for (const browser of publishers ?? []) await browser.close().catch(() => {})
  await site?.close()
  rmSync(out, { recursive: true, force: true })
  if (!service.realtime) realtime.close()
  await service.close()
}
