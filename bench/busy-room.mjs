#!/usr/bin/env node
// A busy room and a busy lobby, in the built desktop host and in Debian's Chromium side by side, against the
// service stand-in on port 8787 (run it in a network namespace; needs ./scripts/build.sh). Each figure is the
// renderer main thread's CPU time (CDP Performance.getMetrics) over a window of steady events, less that of an
// equal quiet window, divided by the events; frames are the gaps between animation frames in the same window.
//   - public chat at 20 messages/s, in an empty chat and after 2,000 messages;
//   - a burst of 10,000 messages: the time until the last one shows, and whether the page holds the newest
//     lines without a gap;
//   - a soak at 50 messages/s: every message shown, the connection kept, heap and DOM nodes after the first
//     500 lines against the end;
//   - the lobby of 5,000 rooms with 100 `lobby:occupancy` events/s;
//   - a member joining and another leaving, in a room of 2,000 members.
// A per-event figure is the median of several such windows in a row (one window's figure moves by a fifth
// between runs of the same build, with the moments the engine collects garbage); every window's figure is printed.
// Usage: node bench/busy-room.mjs [--soak N] [--seconds S] [--windows W] [--chromium-only|--host-only] [--cases a,b,...]
//   (default: a soak of 20,000 messages, 8-second windows, three of them per figure, both engines, the cases
//   chat, burst, lobby, members and soak)
import { loadavg } from 'node:os'
import { attachRealtime, createService } from './pageBench.mjs'
import { builtSite, openInChromium, openInHost } from './pageTargets.mjs'
import { seedLobby } from './lobbySeed.mjs'
import { FRAME_BUDGET_MS, frameGaps, gapSummary, roomCrowd, roomPath, seededRandom } from './roomLoad.mjs'

const option = (name, fallback) => {
  const at = process.argv.indexOf(name)
  return at >= 0 ? Number(process.argv[at + 1]) : fallback
}
const SOAK = option('--soak', 20_000)
const SECONDS = option('--seconds', 8)
const WINDOWS = Math.max(1, option('--windows', 3))
const ENGINES = process.argv.includes('--host-only') ? ['host'] : process.argv.includes('--chromium-only') ? ['chromium'] : ['host', 'chromium']
const at = process.argv.indexOf('--cases')
const CASES = new Set(at >= 0 ? process.argv[at + 1].split(',') : ['chat', 'burst', 'lobby', 'members', 'soak'])
const ROOM = 3
const MEMBERS = 2000
const GOALS = { chatMs: 2, framesOverPct: 1, burstS: 10, lobbyMs: 1, memberPairMs: 2 }

const sleep = (ms) => new Promise((done) => setTimeout(done, ms))

/** The renderer main thread's CPU time so far, in ms. */
async function threadMs(session) {
  const { metrics } = await session.send('Performance.getMetrics')
  return metrics.find((m) => m.name === 'ThreadTime').value * 1000
}

async function metricsOf(session) {
  await session.send('HeapProfiler.collectGarbage')
  const { metrics } = await session.send('Performance.getMetrics')
  const of = (name) => metrics.find((m) => m.name === name)?.value ?? NaN
  return { heapMiB: of('JSHeapUsedSize') / 2 ** 20, nodes: of('Nodes') }
}

/**
 * Calls `send` `rate` times a second (caught up by the clock, not by timer ticks) until `stop` is called;
 * resolves to the number sent.
 */
function steady(rate, send, limit = Infinity) {
  let sent = 0
  const started = performance.now()
  let timer
  let stopper = () => {}
  const done = new Promise((resolveDone) => {
    const tick = () => {
      const due = Math.min(limit, Math.floor(((performance.now() - started) / 1000) * rate))
      while (sent < due) send(sent++)
      if (sent >= limit) resolveDone(sent)
      else timer = setTimeout(tick, 5)
    }
    tick()
    stopper = () => {
      clearTimeout(timer)
      resolveDone(sent)
    }
  })
  return { done, stop: () => stopper() }
}

/** Main-thread ms per event and the frames over budget, for `rate` events/s of `send` over `seconds`. */
async function perEvent(page, session, rate, send) {
  const quietStart = await threadMs(session)
  await frameGaps(page, SECONDS)
  const quiet = (await threadMs(session)) - quietStart
  const start = await threadMs(session)
  const pump = steady(rate, send)
  const gaps = gapSummary(await frameGaps(page, SECONDS))
  pump.stop()
  const sent = await pump.done
  const busy = (await threadMs(session)) - start
  return { ms: Math.max(0, busy - quiet) / sent, rawMs: busy / sent, sent, gaps }
}

/** `perEvent` over WINDOWS windows in a row: the median window's figures, every window's ms and all their frames. */
async function perEventMedian(page, session, rate, send) {
  const runs = []
  for (let w = 0; w < WINDOWS; w++) runs.push(await perEvent(page, session, rate, send))
  const byMs = [...runs].sort((a, b) => a.ms - b.ms)
  const median = byMs[Math.floor((byMs.length - 1) / 2)]
  const over = runs.reduce((n, r) => n + r.gaps.over, 0)
  const frames = runs.reduce((n, r) => n + r.gaps.frames, 0)
  return { ...median, windowsMs: runs.map((r) => r.ms), gaps: { ...median.gaps, over, frames } }
}

// --- the stand-in and the engines -------------------------------------------------------------------------
let site = null
async function withService(fn) {
  const service = await createService({ port: 8787 })
  const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
  try {
    site ??= await builtSite(service.url)
    return await fn(service, realtime)
  } finally {
    if (!service.realtime) realtime.close()
    await service.close()
  }
}

async function open(engine, path, options) {
  const target = engine === 'host' ? await openInHost(path, options) : await openInChromium(site, path, options)
  results[engine].engine = target.engine
  const session = await target.page.context().newCDPSession(target.page)
  await session.send('Performance.enable')
  return { ...target, session }
}

/** A room page among `members` (the page's own member included) and the push of a chat message. */
async function openRoom(engine, service, realtime, members) {
  const crowd = roomCrowd({ service, realtime, roomId: ROOM, count: members - 1, rng: seededRandom(7), statuses: ['available'] })
  const target = await open(engine, roomPath({ roomId: ROOM, user: { username: 'Bench', avatar: 4, type: 'guest' } }))
  await target.page.waitForFunction((n) => document.querySelector('.member-list')?.dataset.memberCount === String(n), members, { timeout: 60_000 })
  const talk = (id, i) => {
    const from = crowd.present[i % crowd.present.length]
    crowd.push('chat:message', { id, user: { clientId: from.clientId, username: from.username }, content: `message ${i}, just a line of talk in the room`, timestamp: new Date().toISOString() })
  }
  return { ...target, crowd, talk }
}

/** `fn` with a room page among `members`, on a fresh stand-in. */
const inRoom = (engine, members, fn) =>
  withService(async (service, realtime) => {
    const room = await openRoom(engine, service, realtime, members)
    try {
      return await fn(room, realtime)
    } finally {
      await room.close()
    }
  })

const shown = (page, id, timeout = 120_000) =>
  page.waitForFunction((i) => !!document.querySelector(`.chat-messages [data-message-id="${i}"]`), id, { timeout, polling: 50 }).catch(async (error) => {
    const last = await page.evaluate(() => [...document.querySelectorAll('.chat-messages .message')].at(-1)?.dataset.messageId).catch(() => 'no page')
    throw new Error(`${id} not shown; the last line is ${last}: ${error.message}`)
  })

const linesIn = (page) => page.evaluate(() => document.querySelectorAll('.chat-messages .message').length)

// --- the cases ---------------------------------------------------------------------------------------------
async function chatCases(engine) {
  return inRoom(engine, 20, async (room) => {
    let n = 0
    const empty = await perEventMedian(room.page, room.session, 20, () => room.talk(`a-${n}`, n++))
    for (let i = 0; i < 2000; i++) room.talk(`fill-${i}`, i)
    await shown(room.page, 'fill-1999')
    const full = await perEventMedian(room.page, room.session, 20, () => room.talk(`b-${n}`, n++))
    const lines = await linesIn(room.page)
    return { engine: room.engine, empty, full, lines }
  })
}

async function burstCase(engine) {
  return inRoom(engine, 20, async (room) => {
    const N = 10_000
    const started = performance.now()
    for (let i = 0; i < N; i++) room.talk(`burst-${i}`, i)
    await shown(room.page, `burst-${N - 1}`)
    const seconds = (performance.now() - started) / 1000
    // The newest lines, in order and without a gap.
    const ids = await room.page.evaluate(() => [...document.querySelectorAll('.chat-messages .message')].map((e) => e.dataset.messageId))
    const numbers = ids.map((id) => Number(id.slice('burst-'.length)))
    const whole = numbers.every((n, i) => i === 0 || n === numbers[i - 1] + 1) && numbers.at(-1) === N - 1
    return { seconds, lines: ids.length, whole }
  })
}

async function soakCase(engine) {
  return inRoom(engine, 20, async (room, realtime) => {
    const socketsOf = () => realtime.snapshot().sockets.filter((s) => s.roomId === ROOM).map((s) => s.socketId)
    const before = socketsOf()
    // Every line that ever enters the page, counted as it does.
    await room.page.evaluate(() => {
      window.__soakSeen = new Set()
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const node of change.addedNodes) {
            if (node.nodeType !== 1) continue
            for (const line of [node, ...node.querySelectorAll('[data-message-id]')]) {
              if (line.dataset.messageId?.startsWith('soak-')) window.__soakSeen.add(line.dataset.messageId)
            }
          }
        }
      }).observe(document.querySelector('.chat-messages'), { childList: true, subtree: true })
  })
  const pump = steady(50, (i) => room.talk(`soak-${i}`, i), SOAK)
  await shown(room.page, 'soak-499')
  const early = await metricsOf(room.session)
  const sent = await pump.done
  await shown(room.page, `soak-${sent - 1}`, 60_000).catch(() => {})
  await sleep(500)
  const late = await metricsOf(room.session)
  const seen = await room.page.evaluate(() => window.__soakSeen.size)
  const after = socketsOf()
  const kept = before.length === 1 && after.length === 1 && before[0] === after[0]
  return { sent, seen, kept, early, late, lines: await linesIn(room.page) }
  })
}

async function lobbyCase(engine) {
  return withService(async (service, realtime) => {
    seedLobby(service.state.db, 'spread')
    const init = { fn: () => localStorage.setItem('selectedCountryId', '1'), arg: null }
    const target = await open(engine, '/', { init })
    try {
      await target.page.waitForFunction(() => document.querySelectorAll('.room-list--rooms .room-item').length > 0, null, { timeout: 60_000 })
      const { random, pick } = seededRandom(5)
      const rooms = service.state.db.rooms
      const shownCountry = rooms.filter((r) => r.country_id === 1)
      // One event in four is for a room of the country on screen; the rest for rooms elsewhere.
      const send = () => {
        const room = random() < 0.25 ? pick(shownCountry) : pick(rooms)
        realtime.push({
          all: true,
          event: 'lobby:occupancy',
          payload: {
            roomId: room.id, countryId: room.country_id, userCount: Math.floor(random() * 60), delta: random() < 0.5 ? 1 : -1,
            recentGifts: room.recentGifts, lastGiftAt: room.lastGiftAt, vipCount: Math.floor(random() * 3), isHot: !!room.isHot,
          },
        })
      }
      const result = await perEvent(target.page, target.session, 100, send)
      const drawn = await target.page.evaluate(() => document.querySelectorAll('.room-list--rooms .room-item').length)
      return { ...result, drawn }
    } finally {
      await target.close()
    }
  })
}

async function memberCase(engine) {
  return inRoom(engine, MEMBERS, async (room) => {
    return await perEventMedian(room.page, room.session, 10, () => room.crowd.events.presence())
  })
}

// --- the run -----------------------------------------------------------------------------------------------
const results = {}
try {
  for (const engine of ENGINES) {
    const r = (results[engine] = {})
    if (CASES.has('chat')) r.chat = await chatCases(engine)
    if (CASES.has('burst')) r.burst = await burstCase(engine)
    if (CASES.has('lobby')) r.lobby = await lobbyCase(engine)
    if (CASES.has('members')) r.members = await memberCase(engine)
    if (CASES.has('soak') && SOAK) r.soak = await soakCase(engine)
    console.error(`${engine}: done`)
  }
} finally {
  await site?.close()
}

const ms = (v) => `${v.toFixed(2)} ms`
// The median, the raw figure of that window, and every window's figure.
const perEventCell = (r) => `${ms(r.ms)} (raw ${ms(r.rawMs)}; ${r.windowsMs.map((v) => v.toFixed(2)).join(' ')})`
const pct = (g) => (100 * g.over) / Math.max(1, g.frames)
const frames = (g) => `${g.over}/${g.frames} frames over ${FRAME_BUDGET_MS} ms (${pct(g).toFixed(1)} %)`
const verdict = (ok) => (ok ? 'met' : 'NOT met')
const chatRows = [
  ['chat, empty, 20/s: per message', (r) => perEventCell(r.chat.empty), `≤ ${GOALS.chatMs} ms`, (r) => r.chat.empty.ms <= GOALS.chatMs],
  ['  frames', (r) => frames(r.chat.empty.gaps), `≤ ${GOALS.framesOverPct} % (Chromium)`, (r, e) => e !== 'chromium' || pct(r.chat.empty.gaps) <= GOALS.framesOverPct],
  ['chat after 2,000, 20/s: per message', (r) => perEventCell(r.chat.full), `≤ ${GOALS.chatMs} ms`, (r) => r.chat.full.ms <= GOALS.chatMs],
  ['  frames', (r) => frames(r.chat.full.gaps), `≤ ${GOALS.framesOverPct} % (Chromium)`, (r, e) => e !== 'chromium' || pct(r.chat.full.gaps) <= GOALS.framesOverPct],
  ['  lines in the page', (r) => `${r.chat.lines}`, 'bounded (500)', (r) => r.chat.lines <= 500],
]
const burstRows = [
  ['burst of 10,000: last one shown after', (r) => `${r.burst.seconds.toFixed(2)} s, ${r.burst.lines} lines, ${r.burst.whole ? 'newest in order' : 'GAPS'}`, `≤ ${GOALS.burstS} s`, (r) => r.burst.seconds <= GOALS.burstS && r.burst.whole],
]
const lobbyRows = [
  ['lobby 5,000 rooms, 100 events/s: per event', (r) => `${ms(r.lobby.ms)} (raw ${ms(r.lobby.rawMs)}), ${r.lobby.drawn} rows drawn`, `≤ ${GOALS.lobbyMs} ms`, (r) => r.lobby.ms <= GOALS.lobbyMs],
  ['  frames', (r) => frames(r.lobby.gaps), `≤ ${GOALS.framesOverPct} % (Chromium)`, (r, e) => e !== 'chromium' || pct(r.lobby.gaps) <= GOALS.framesOverPct],
]
const memberRows = [
  ['members 2,000: per join + leave', (r) => perEventCell(r.members), `≤ ${GOALS.memberPairMs} ms`, (r) => r.members.ms <= GOALS.memberPairMs],
]
const rows = [
  ...(CASES.has('chat') ? chatRows : []),
  ...(CASES.has('burst') ? burstRows : []),
  ...(CASES.has('lobby') ? lobbyRows : []),
  ...(CASES.has('members') ? memberRows : []),
]
if (SOAK && CASES.has('soak')) {
  rows.push(
    [`soak ${SOAK} at 50/s: shown`, (r) => `${r.soak.seen} of ${r.soak.sent}, connection ${r.soak.kept ? 'kept' : 'DROPPED'}`, 'all, kept', (r) => r.soak.seen === r.soak.sent && r.soak.kept],
    ['  heap after 500 lines → end', (r) => `${r.soak.early.heapMiB.toFixed(1)} → ${r.soak.late.heapMiB.toFixed(1)} MiB`, 'flat', (r) => r.soak.late.heapMiB <= r.soak.early.heapMiB * 1.15 + 1],
    ['  DOM nodes after 500 lines → end', (r) => `${r.soak.early.nodes} → ${r.soak.late.nodes}`, 'flat', (r) => r.soak.late.nodes <= r.soak.early.nodes * 1.1],
  )
}

const width = 44
console.log(`busy room; load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} (${(await import('node:os')).cpus().length} processors)`)
for (const engine of ENGINES) console.log(`  ${engine}: ${results[engine].engine}`)
console.log(`${''.padEnd(width)}${ENGINES.map((e) => e.padEnd(70)).join('')}goal`)
for (const [label, figure, goal, ok] of rows) {
  const cells = ENGINES.map((e) => `${figure(results[e])} ${verdict(ok(results[e], e))}`.padEnd(70)).join('')
  console.log(`${label.padEnd(width)}${cells}${goal}`)
}
