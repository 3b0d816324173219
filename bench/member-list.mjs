#!/usr/bin/env node
// The room page's member list under load: a room of 2,000 members whose floor and presence change 50 times a
// second (floor states with a few speakers and a queue, members joining and leaving, typing, self-mute and
// status changes), in Debian's Chromium, against the service stand-in. The page is a production build. The
// figures are the gaps between animation frames while the events flow, with a quiet period first for
// comparison. Usage: node bench/member-list.mjs [seconds] [kinds] [lines] [--host]   (default 10 s, every kind
// in the usual mix, an empty chat; kinds is a comma list of floor, presence, typing, mute, status to push only
// those, in equal shares, or "all"; lines is how many members' messages the chat holds before measuring; --host
// opens the room in a window of the built desktop host, on Xvfb, instead of Debian's Chromium)
import { attachRealtime, createService } from './pageBench.mjs'
import { builtSite, openInChromium, openInHost } from './pageTargets.mjs'
import { FRAME_BUDGET_MS, formatGaps, frameGaps, gapSummary, roomCrowd, roomPath, seededRandom, USUAL_MIX } from './roomLoad.mjs'

const ON_HOST = process.argv.includes('--host')
const args = process.argv.slice(2).filter((a) => a !== '--host')
const SECONDS = Number(args[0] ?? 10)
const MEMBERS = 2000
const EVENTS_PER_SECOND = 50
const ROOM = 3
const STATUSES = ['available', 'busy', 'away', 'phone', 'eating', 'sleeping']

// Deterministic, so two runs push the same events.
const rng = seededRandom(7)
const { random } = rng

const service = await createService(ON_HOST ? { port: 8787 } : {})
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
let target, site, pump
try {

  // Everybody but the measuring page is a presence record of the stand-in: a member that never speaks itself.
  const crowd = roomCrowd({ service, realtime, roomId: ROOM, count: MEMBERS - 1, rng, statuses: STATUSES })
  const { present, push } = crowd

  const payload = { roomId: ROOM, user: { username: 'Bench', avatar: 4, type: 'guest' } }
  site = ON_HOST ? null : await builtSite(service.url)
  target = ON_HOST ? await openInHost(roomPath(payload)) : await openInChromium(site, roomPath(payload))
  const { page } = target
  await page.waitForFunction((n) => document.querySelector('.member-list')?.dataset.memberCount === String(n), MEMBERS, { timeout: 60_000 })

  const KINDS = ['floor', 'presence', 'typing', 'mute', 'status', 'moderation']
  const kinds = args[1] && args[1] !== 'all' ? args[1] : null
  const chosen = kinds?.split(',').map((kind) => kind.trim())
  if (chosen?.some((kind) => !KINDS.includes(kind))) throw new Error(`kinds are ${KINDS.join(', ')}`)
  const weights = chosen ?? USUAL_MIX

  const measure = (seconds) => frameGaps(page, seconds)
  const summary = gapSummary

  const LINES = Number(args[2] ?? 0)
  for (let i = 0; i < LINES; i++) {
    const from = present[i % present.length]
    push('chat:message', { id: `pre-${i}`, user: { clientId: from.clientId, username: from.username }, content: `message ${i} from the room`, timestamp: new Date().toISOString() })
  }
  if (LINES) await page.waitForFunction((n) => document.querySelectorAll('.chat-messages .message-sender').length >= n, LINES)

  const quiet = summary(await measure(Math.min(5, SECONDS)))
  let sent = 0
  pump = setInterval(() => {
    crowd.events[weights[Math.floor(random() * weights.length)]]()
    sent++
  }, 1000 / EVENTS_PER_SECOND)
  const loaded = summary(await measure(SECONDS))
  clearInterval(pump)
  pump = null
  const [rows, drawn] = await page.evaluate(() => [document.querySelector('.member-list').dataset.memberCount, document.querySelectorAll('.user-item').length])

  const fmt = formatGaps
  console.log(`member list: ${rows} members, ${drawn} rows drawn, ${LINES} chat messages; ${target.engine}`.trim())
  console.log(`quiet            frame gaps: ${fmt(quiet)}`)
  console.log(`${EVENTS_PER_SECOND} events/s (${sent} sent in ${SECONDS} s) frame gaps: ${fmt(loaded)}`)
  console.log(`worst frame: ${loaded.worst.toFixed(1)} ms; 95th percentile: ${loaded.p95.toFixed(1)} ms`)
  console.log(`goal: 95th percentile within one frame at 60 Hz (${FRAME_BUDGET_MS} ms): ${loaded.p95 <= FRAME_BUDGET_MS ? 'met' : 'missed'}`)
} finally {
  if (pump) clearInterval(pump)
  await target?.close()
  await site?.close()
  if (!service.realtime) realtime.close()
  await service.close()
}
