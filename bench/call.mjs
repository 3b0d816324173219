#!/usr/bin/env node
// Private calls between two room pages of a production build, each in a Chromium of its own with a fake
// microphone, over the stand-in's werift forwarding end: how long after Accept each side receives the other's
// first RTP packet, how long after call:incoming arrives the ring is playing, and whether the in-call clock
// makes the member list (500 members) redraw. Each call is placed through the call engine and answered with the
// ringing dialog's Accept button; the first call also loads the ring file, the later ones find it cached.
// Usage: node bench/call.mjs [calls]   (default 5; run it in a loopback-only network namespace)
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
const { keepPeerConnections, MEDIA_CHROMIUM_ARGS } = await import(join(web, 'tests/browser/fixtures/mediaPage.mjs'))
const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))
const { roomCrowd, roomPath, seededRandom } = await import('./roomLoad.mjs')

const CALLS = Math.max(1, Number(process.argv[2] ?? 5))
const ROOM = 12
const CROWD = 500
const CLOCK_SECONDS = 5
const GOAL_FIRST_PACKET_MS = 1000
const GOAL_RING_MS = 100

// The production build, with the window's call engine and socket reachable by the benchmark (nothing else changed).
const expose = {
  name: 'korvex-bench-expose-call-engine',
  transform(code, id) {
    if (!id.endsWith('/src/main/main.ts')) return null
    return (
      `${code}\nimport { usePrivateCall as __benchCall } from '@/views/room/media'\n` +
      `import { useSocket as __benchSocket } from '@/realtime'\n` +
      `;window.__benchCall = __benchCall\n;window.__benchSocket = () => __benchSocket().socket\n`
    )
  },
}

/** Before the page's scripts: the moment a ring element starts playing. */
function timeRings() {
  localStorage.setItem('locale', 'en')
  window.__ringPlaying = []
  const play = HTMLMediaElement.prototype.play
  HTMLMediaElement.prototype.play = function (...args) {
    if (this.src.endsWith('/sounds/incoming.mp3')) {
      this.addEventListener('playing', () => window.__ringPlaying.push(performance.now()), { once: true })
    }
    return play.apply(this, args)
  }
}

/**
 * In the page: resolves to the wall-clock time at which a packet arrives on an inbound audio stream beyond what
 * it had already received (streams of earlier calls stay in the statistics), polling every 5 ms.
 */
function firstPacket() {
  const received = async () => {
    const counts = new Map()
    for (const [i, pc] of window.__peerConnections.entries()) {
      if (pc.connectionState === 'closed') continue
      for (const s of (await pc.getStats()).values()) {
        if (s.type === 'inbound-rtp' && s.kind === 'audio') counts.set(`${i}/${s.id}`, s.packetsReceived)
      }
    }
    return counts
  }
  return received().then(
    (before) =>
      new Promise((done) => {
        const poll = async () => {
          for (const [key, n] of await received()) if (n > (before.get(key) ?? 0)) return done(Date.now())
          setTimeout(poll, 5)
        }
        poll()
      }),
  )
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
const max = (xs) => Math.max(...xs)

const service = await createService()
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
const out = mkdtempSync(join(tmpdir(), 'korvex-bench-call-'))
const browsers = []
let site
try {
  process.env.VITE_SERVICE_ORIGIN = service.url
  await build({ root: web, configFile: join(web, 'vite.config.ts'), logLevel: 'error', plugins: [expose], build: { outDir: out, emptyOutDir: true } })
  site = await serveDist(out)
  roomCrowd({ service, realtime, roomId: ROOM, count: CROWD, rng: seededRandom(12), statuses: ['available', 'away'] })

  const open = async (name) => {
    const browser = await launchChromium({ args: MEDIA_CHROMIUM_ARGS })
    browsers.push(browser)
    const page = await browser.context.newPage()
    await page.addInitScript(keepPeerConnections)
    await page.addInitScript(timeRings)
    await page.goto(`${site.origin}${roomPath({ roomId: ROOM, user: { username: name, avatar: 2, type: 'guest' } })}`)
    await page.waitForFunction((n) => Number(document.querySelector('.member-list')?.dataset.memberCount) >= n, CROWD + 1, { timeout: 60_000 })
    return page
  }
  const caller = await open('Caller')
  const callee = await open('Callee')
  await callee.waitForFunction((n) => Number(document.querySelector('.member-list')?.dataset.memberCount) === n, CROWD + 2, { timeout: 60_000 })
  const calleeId = realtime.snapshot().rooms.find((r) => r.id === ROOM).members.find((m) => m.username === 'Callee').clientId
  await callee.evaluate(() => {
    window.__incomingAt = []
    window.__benchSocket().onAny((event) => {
      if (event === 'call:incoming') window.__incomingAt.push(performance.now())
    })
  })

  const toFirstPacket = { caller: [], callee: [] }
  const ring = []
  let clock = null
  for (let i = 0; i < CALLS; i++) {
    const firstAtCaller = caller.evaluate(firstPacket)
    const firstAtCallee = callee.evaluate(firstPacket)
    await caller.evaluate((id) => window.__benchCall().requestCall(id, 'Callee'), calleeId)
    await callee.waitForFunction((n) => window.__ringPlaying.length > n && document.querySelector('.call-incoming__accept'), i, { timeout: 30_000 })
    ring.push(await callee.evaluate((n) => window.__ringPlaying[n] - window.__incomingAt[n], i))
    const acceptedAt = await callee.evaluate(() => {
      const at = Date.now()
      document.querySelector('.call-incoming__accept').click()
      return at
    })
    toFirstPacket.caller.push((await firstAtCaller) - acceptedAt)
    toFirstPacket.callee.push((await firstAtCallee) - acceptedAt)

    if (i === 0) {
      // Once the call has settled: what the clock redraws over a few seconds, and what the member list does.
      await new Promise((r) => setTimeout(r, 1500))
      clock = await callee.evaluate(
        (ms) =>
          new Promise((done) => {
            const count = (selector) => {
              const seen = { n: 0 }
              new MutationObserver((records) => (seen.n += records.length)).observe(document.querySelector(selector), {
                subtree: true,
                childList: true,
                characterData: true,
                attributes: true,
              })
              return seen
            }
            const list = count('.member-list')
            const duration = count('.call-window__duration')
            setTimeout(() => done({ list: list.n, duration: duration.n }), ms)
          }),
        CLOCK_SECONDS * 1000,
      )
    }
    await caller.evaluate(() => window.__benchCall().endCall())
    await callee.waitForFunction(() => !document.querySelector('.call-window') && !window.__benchCall().isInCall.value, null, { timeout: 30_000 })
    await callee.evaluate(() => window.__benchCall().dismissEndedNotice())
    await new Promise((r) => setTimeout(r, 300))
  }

  const version = browsers[0].context.browser()?.version() ?? ''
  const ms = (xs) => `median ${median(xs).toFixed(0)} ms, max ${max(xs).toFixed(0)} ms`
  console.log(`calls: ${CALLS} calls between two pages (Chromium ${version}, fake microphones, werift forwarding) in a room of ${CROWD + 2}`)
  const firstAndLater = (xs, first) => `first call ${xs[0].toFixed(0)} ms (${first}), later ${xs.length > 1 ? ms(xs.slice(1)) : 'n/a'}`
  for (const side of ['caller', 'callee']) {
    console.log(
      `Accept → first RTP packet at the ${side}: ${firstAndLater(toFirstPacket[side], 'makes the transports')} (goal ≤ ${GOAL_FIRST_PACKET_MS} ms)`,
    )
  }
  console.log(`call:incoming → ring playing: ${firstAndLater(ring, 'loads the file')} (goal ≤ ${GOAL_RING_MS} ms)`)
  console.log(
    `in-call clock over ${CLOCK_SECONDS} s: ${clock.duration} changes to the duration, ${clock.list} to the member list (goal 0); load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`,
  )
} finally {
  for (const browser of browsers) await browser.close().catch(() => {})
  await site?.close()
  rmSync(out, { recursive: true, force: true })
  if (!service.realtime) realtime.close()
  await service.close()
}
