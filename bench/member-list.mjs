#!/usr/bin/env node
// The room page's member list under load: a room of 2,000 members whose floor and presence change 50 times a
// second (floor states with a few speakers and a queue, members joining and leaving, typing, self-mute and
// status changes), in Debian's Chromium, against the service stand-in. The page is a production build. The
// figures are the gaps between animation frames while the events flow, with a quiet period first for
// comparison. Usage: node bench/member-list.mjs [seconds] [kinds] [lines] [--host]   (default 10 s, every kind
// but moderation in the usual mix, an empty chat; kinds is a comma list of floor, presence, typing, mute,
// status, moderation (staff mutes and floor moves, with their chat notices) to push only those, in equal
// shares, or "all" for the usual mix; lines is how many members' messages the chat holds before measuring; --host
// opens the room in a window of the built desktop host, on Xvfb, instead of Debian's Chromium)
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

const ON_HOST = process.argv.includes('--host')
const args = process.argv.slice(2).filter((a) => a !== '--host')
const SECONDS = Number(args[0] ?? 10)
const MEMBERS = 2000
const EVENTS_PER_SECOND = 50
const ROOM = 3
const STATUSES = ['available', 'busy', 'away', 'phone', 'eating', 'sleeping']

// Deterministic, so two runs push the same events.
let seed = 7
const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const pick = (list) => list[Math.floor(random() * list.length)]

const roomPath = (payload) => `/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload)).toString('base64'))}`

/** The page in Debian's Chromium: a production build of the web app served from a loopback port. */
async function openInChromium(serviceUrl, payload) {
  const out = mkdtempSync(join(tmpdir(), 'korvex-bench-web-'))
  process.env.VITE_SERVICE_ORIGIN = serviceUrl
  await build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', build: { outDir: out, emptyOutDir: true } })
  const site = await serveDist(out)
  const browser = await launchChromium()
  const page = await browser.context.newPage()
  await page.addInitScript(() => localStorage.setItem('locale', 'en'))
  await page.goto(`${site.origin}${roomPath(payload)}`)
  return {
    page,
    engine: `Chromium ${browser.context.browser()?.version() ?? ''}`,
    async close() {
      await browser.close().catch(() => {})
      await site.close()
      rmSync(out, { recursive: true, force: true })
    },
  }
}

/** A room window of the built host (./scripts/build.sh), whose bundle talks to the stand-in on port 8787. */
async function openInHost(payload) {
  const { launchHost, makeHome, startDisplay } = await import(join(web, 'tests/host/harness.mjs'))
  const display = await startDisplay()
  const home = makeHome()
  const host = await launchHost({ display: display.display, home })
  const main = await host.pageFor('main')
  await main.evaluate(() => localStorage.setItem('locale', 'en'))
  const label = `room-${payload.roomId}-${Date.now()}-1`
  await main.evaluate(
    ([l, url]) =>
      window.__KORVEX__.invoke('plugin:webview|create_webview_window', {
        label: l, url, title: 'Korvex', width: 1280, height: 800, minWidth: 1024, minHeight: 700,
        decorations: false, resizable: true, maximized: false, center: true,
      }),
    [label, roomPath(payload)],
  )
  const page = await host.pageFor(label)
  return {
    page,
    engine: `the desktop host (${await page.evaluate(() => navigator.userAgent.match(/Chrome\/[\d.]+/)?.[0] ?? '')})`,
    async close() {
      await host.stop()
      await display.stop()
      home.remove()
    },
  }
}

const service = await createService(ON_HOST ? { port: 8787 } : {})
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
let target, pump
try {

  // Everybody but the measuring page is a presence record of the stand-in: a member that never speaks itself.
  let next = 0
  const virtual = () => {
    const n = next++
    return { roomId: ROOM, clientId: `m-${n}`, username: `Member ${n}`, type: pick(['guest', 'guest', 'member', 'admin']), ip: '', location: 'SY', joinedAt: new Date().toISOString() }
  }
  const present = []
  for (let i = 0; i < MEMBERS - 1; i++) present.push(virtual())
  service.state.db.presence.push(...present)
  service.state.db.rooms.find((r) => r.id === ROOM).capacity = MEMBERS + 10

  const payload = { roomId: ROOM, user: { username: 'Bench', avatar: 4, type: 'guest' } }
  target = ON_HOST ? await openInHost(payload) : await openInChromium(service.url, payload)
  const { page } = target
  await page.waitForFunction((n) => document.querySelector('.member-list')?.dataset.memberCount === String(n), MEMBERS, { timeout: 60_000 })

  const asUser = (p) => ({ clientId: p.clientId, username: p.username, type: p.type, permissions: null, avatar: 1 + Math.floor(random() * 66), vip: null, muted: false, mutes: {}, status: 'available', rejectPrivate: false, ip: '', location: 'SY', joinedAt: p.joinedAt })
  const push = (event, body) => realtime.push({ event, payload: body, roomId: ROOM })
  const events = [
    // floor: a speaker or two and a queue drawn from the room
    () => {
      const ids = Array.from({ length: 1 + Math.floor(random() * 10) }, () => pick(present).clientId)
      push('voice:floor-state', { speakerClientIds: ids.slice(0, 1 + (random() < 0.3 ? 1 : 0)), queueClientIds: ids.slice(2), speakerGrantedAt: Date.now(), speakerDurationSec: 200 })
    },
    // presence: one leaves, another arrives
    () => {
      const gone = present.splice(Math.floor(random() * present.length), 1)[0]
      push('room:user-left', { clientId: gone.clientId })
      const fresh = virtual()
      present.push(fresh)
      push('room:user-joined', { user: asUser(fresh) })
    },
    () => push('chat:typing-user', { clientId: pick(present).clientId, typing: random() < 0.5 }),
    () => push('voice:mute-changed', { clientId: pick(present).clientId, muted: random() < 0.5 }),
    () => push('chat:user-prefs-updated', { clientId: pick(present).clientId, status: pick(STATUSES) }),
    // moderation: staff mute or unmute a member by channel, or move the floor; each is a notice in the chat
    () => {
      const target = pick(present)
      if (random() < 0.5) {
        const mute = random() < 0.6
        push('chat:user-mutes-updated', {
          clientId: target.clientId,
          action: mute ? 'mute' : 'unmute',
          actorUsername: 'Hala',
          targetUsername: target.username,
          channels: { text: mute, voice: mute && random() < 0.5, private: false, webcam: mute && random() < 0.2 },
          durationSec: mute ? pick([900, 3600, 5400, 86400, 0]) : 0,
        })
      } else {
        const action = pick(['lower-hand', 'lower-all-but', 'take-floor', 'give-mic', 'merge-speaker', 'update-time', 'mic-expired'])
        push('voice:floor-audit', { action, actorUsername: action === 'mic-expired' ? null : 'Hala', targetUsername: target.username, seconds: 120 })
      }
    },
  ]
  const KINDS = ['floor', 'presence', 'typing', 'mute', 'status', 'moderation']
  const kinds = args[1] && args[1] !== 'all' ? args[1] : null
  const chosen = kinds?.split(',').map((kind) => KINDS.indexOf(kind.trim()))
  if (chosen?.some((i) => i < 0)) throw new Error(`kinds are ${KINDS.join(', ')}`)
  const weights = chosen ?? [0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 4]

  const measure = (seconds) =>
    page.evaluate(
      (ms) =>
        new Promise((done) => {
          const gaps = []
          let last = performance.now()
          const end = last + ms
          const frame = (now) => {
            gaps.push(now - last)
            last = now
            if (now < end) requestAnimationFrame(frame)
            else done(gaps)
          }
          requestAnimationFrame(frame)
        }),
      seconds * 1000,
    )

  const summary = (gaps) => {
    const sorted = [...gaps].sort((a, b) => a - b)
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]
    return { frames: gaps.length, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1], over: gaps.filter((g) => g > 17).length }
  }

  const LINES = Number(args[2] ?? 0)
  for (let i = 0; i < LINES; i++) {
    const from = present[i % present.length]
    push('chat:message', { id: `pre-${i}`, user: { clientId: from.clientId, username: from.username }, content: `message ${i} from the room`, timestamp: new Date().toISOString() })
  }
  if (LINES) await page.waitForFunction((n) => document.querySelectorAll('.chat-messages .message-sender').length >= n, LINES)

  const quiet = summary(await measure(Math.min(5, SECONDS)))
  let sent = 0
  pump = setInterval(() => {
    events[weights[Math.floor(random() * weights.length)]]()
    sent++
  }, 1000 / EVENTS_PER_SECOND)
  const loaded = summary(await measure(SECONDS))
  clearInterval(pump)
  pump = null
  const [rows, drawn] = await page.evaluate(() => [document.querySelector('.member-list').dataset.memberCount, document.querySelectorAll('.user-item').length])

  const fmt = (s) => `median ${s.median.toFixed(1)} ms, p95 ${s.p95.toFixed(1)} ms, worst ${s.worst.toFixed(1)} ms, ${s.over} of ${s.frames} frames over 17 ms`
  console.log(`member list: ${rows} members, ${drawn} rows drawn, ${LINES} chat messages; ${target.engine}`.trim())
  console.log(`quiet            frame gaps: ${fmt(quiet)}`)
  console.log(`${EVENTS_PER_SECOND} events/s (${sent} sent in ${SECONDS} s) frame gaps: ${fmt(loaded)}`)
  console.log(`worst frame: ${loaded.worst.toFixed(1)} ms; 95th percentile: ${loaded.p95.toFixed(1)} ms`)
  console.log(`goal: 95th percentile within one frame at 60 Hz (17 ms): ${loaded.p95 <= 17 ? 'met' : 'missed'}`)
} finally {
  if (pump) clearInterval(pump)
  await target?.close()
  if (!service.realtime) realtime.close()
  await service.close()
}
