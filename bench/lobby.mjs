#!/usr/bin/env node
// The launcher's lobby with 5,000 rooms, against the service stand-in seeded with them: once spread over 50
// countries (100 a country) and once all in one country. For each it prints, beside the goal:
//   - first rows: from the moment the room list's answer has arrived to the frame that shows the first rows
//     (median of a few loads), and the page's element count;
//   - search: main-thread work per keystroke in the search box (the renderer main thread's CPU time from the
//     change of the search text to the second frame after it, less that of a change of nothing), median and
//     95th percentile, with a key typed into a plain text field for scale;
//   - scrolling: gaps between animation frames while the room list scrolls steadily, and while it is idle.
// The page is a production build in Debian's Chromium (or, with --host, the launcher window of the built
// desktop host, on Xvfb, whose bundle talks to the stand-in on port 8787: run it in a network namespace).
// Usage: node bench/lobby.mjs [spread|one] [--host]   (default: both layouts; needs ./scripts/build.sh for --host)
import { attachRealtime, createService } from './pageBench.mjs'
import { builtSite, openInChromium, openInHost } from './pageTargets.mjs'
import { LOBBY_COUNTRIES as COUNTRIES, LOBBY_ROOMS as ROOMS, seedLobby } from './lobbySeed.mjs'

const ON_HOST = process.argv.includes('--host')
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'))
const LAYOUTS = args.length ? args : ['spread', 'one']
const LOADS = 5
const GOALS = { firstRowsMs: 600, keystrokeP95Ms: 8, frameMs: 17 }
const FIRST_ROWS = '.room-list--rooms .room-item'

/**
 * Before the page's own scripts: English, country 1 chosen, and a note of the first frame that shows room rows
 * (checked every frame from the start of the document).
 */
function watchFirstRows(selector) {
  localStorage.setItem('locale', 'en')
  localStorage.setItem('selectedCountryId', '1')
  window.__firstRowsAt = null
  // The clock is read in the callback: a frame's own timestamp may lie before a long task that delayed it.
  const look = () => {
    if (document.querySelector(selector)) window.__firstRowsAt = performance.now()
    else requestAnimationFrame(look)
  }
  requestAnimationFrame(look)
}

/** Loads the launcher; times from the room list's answer to its first rows. */
async function loadLobby(target) {
  const { page } = target
  await target.goto()
  await page.waitForFunction(() => window.__firstRowsAt !== null && window.__firstRowsAt !== undefined, null, { timeout: 60_000 })
  return page.evaluate(() => {
    const answer = performance.getEntriesByType('resource').find((e) => /\/api\/rooms$/.test(e.name))
    return {
      afterAnswer: window.__firstRowsAt - (answer?.responseEnd ?? NaN),
      afterNavigation: window.__firstRowsAt,
      elements: document.getElementsByTagName('*').length,
      rows: document.querySelectorAll('.room-list--rooms .room-item').length,
    }
  })
}

const twoFrames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())))

/** The renderer main thread's CPU time (ms) while `act` runs and until the second frame after it. */
async function cpuOf(page, session, act) {
  const cpu = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value * 1000
  const before = await cpu()
  await act()
  await page.evaluate(twoFrames)
  return (await cpu()) - before
}

/**
 * Main-thread work per search keystroke: CPU time from a change of the search text (its value set and its input
 * event sent, as a key press does) to the second frame after it, less the same span after a call that changes
 * nothing, taken right after it. The browser's own handling of a key press (editing, selection) comes on top
 * in any text field; a key typed into a plain field of the same page shows how much, measured the same way.
 */
async function searchWork(page) {
  const session = await page.context().newCDPSession(page)
  await session.send('Performance.enable')
  const nothing = () => page.evaluate(() => undefined)
  const search = (text) =>
    page.evaluate((t) => {
      const input = document.querySelector('.nav-search__input')
      input.value = t
      input.dispatchEvent(new Event('input', { bubbles: true }))
    }, text)
  const net = async (act) => Math.max(0, (await cpuOf(page, session, act)) - (await cpuOf(page, session, nothing)))
  const keys = []
  for (const query of ['nights 4', 'lounge', 'ليالي', 'e']) {
    for (let i = 1; i <= query.length; i++) keys.push(await net(() => search(query.slice(0, i))))
    for (let i = query.length - 1; i >= 0; i--) keys.push(await net(() => search(query.slice(0, i))))
  }
  // Playwright's element handles need APIs newer than the host's engine; focusing from the page works in both.
  await page.evaluate(() => {
    const field = document.body.appendChild(document.createElement('input'))
    field.className = 'bench-plain-field'
    field.focus()
  })
  const plain = []
  for (const ch of 'nights 4') plain.push(await net(() => page.keyboard.type(ch)))
  await page.evaluate(() => document.querySelector('.bench-plain-field').remove())
  await session.detach()
  return { keys: stats(keys), plain: stats(plain) }
}

/** Frame gaps over `ms`, scrolling the room list by `step` px a frame (turning at either end) or idle. */
function frameGaps([ms, step]) {
  const list = document.querySelector('.room-list--rooms')
  let scroller = list
  while (scroller && !(scroller.scrollHeight > scroller.clientHeight && /auto|scroll/.test(getComputedStyle(scroller).overflowY))) {
    scroller = scroller.parentElement
  }
  return new Promise((done) => {
    const gaps = []
    let last = performance.now()
    const end = last + ms
    let direction = 1
    const frame = (now) => {
      gaps.push(now - last)
      last = now
      if (step && scroller) {
        const max = scroller.scrollHeight - scroller.clientHeight
        if (scroller.scrollTop + step * direction > max || scroller.scrollTop + step * direction < 0) direction *= -1
        scroller.scrollTop += step * direction
      }
      if (now < end) requestAnimationFrame(frame)
      else done(gaps)
    }
    requestAnimationFrame(frame)
  })
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b)
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]
  return { n: values.length, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1], over: values.filter((v) => v > GOALS.frameMs).length }
}

const ms = (v) => `${v.toFixed(1)} ms`
const verdict = (ok) => (ok ? 'met' : 'NOT met')

const service = await createService(ON_HOST ? { port: 8787 } : {})
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
let target, site
try {
  const init = { fn: watchFirstRows, arg: FIRST_ROWS }
  site = ON_HOST ? null : await builtSite(service.url)
  target = ON_HOST ? await openInHost('/', { init }) : await openInChromium(site, '/', { init })
  console.log(`lobby: ${ROOMS} rooms; ${target.engine}; load average ${(await import('node:os')).loadavg().map((l) => l.toFixed(2)).join(' ')}`)
  for (const layout of LAYOUTS) {
    seedLobby(service.state.db, layout)
    const loads = []
    for (let i = 0; i < LOADS; i++) loads.push(await loadLobby(target))
    const first = stats(loads.map((l) => l.afterAnswer))
    const nav = stats(loads.map((l) => l.afterNavigation))
    const { page } = target
    const search = await searchWork(page)
    await page.evaluate(() => {
      const input = document.querySelector('.nav-search__input')
      input.value = ''
      input.dispatchEvent(new Event('input', { bubbles: true }))
    })
    await page.evaluate(twoFrames)
    const idle = stats(await page.evaluate(frameGaps, [2000, 0]))
    const scroll = stats(await page.evaluate(frameGaps, [4000, 40]))
    const label = layout === 'one' ? `all ${ROOMS} rooms in one country` : `${ROOMS} rooms over ${COUNTRIES} countries, one country shown`
    console.log(`\n${label}: ${loads[0].rows} rows in the list's DOM, ${loads[0].elements} elements on the page`)
    console.log(`  first rows after the list answers   median ${ms(first.median)}, worst ${ms(first.worst)} (from navigation ${ms(nav.median)})   goal ≤ ${GOALS.firstRowsMs} ms: ${verdict(first.worst <= GOALS.firstRowsMs)}`)
    console.log(`  work per search keystroke           median ${ms(search.keys.median)}, p95 ${ms(search.keys.p95)}, worst ${ms(search.keys.worst)} over ${search.keys.n} keys   goal p95 ≤ ${GOALS.keystrokeP95Ms} ms: ${verdict(search.keys.p95 <= GOALS.keystrokeP95Ms)}`)
    console.log(`    (a key in a plain text field of the page, for scale: median ${ms(search.plain.median)}, p95 ${ms(search.plain.p95)})`)
    console.log(`  scrolling 40 px a frame             median ${ms(scroll.median)}, p95 ${ms(scroll.p95)}, worst ${ms(scroll.worst)}; ${scroll.over} of ${scroll.n} frames over ${GOALS.frameMs} ms   goal none: ${verdict(scroll.over === 0)}`)
    console.log(`  idle                                median ${ms(idle.median)}, worst ${ms(idle.worst)}; ${idle.over} of ${idle.n} frames over ${GOALS.frameMs} ms`)
  }
} finally {
  await target?.close()
  await site?.close()
  if (!service.realtime) realtime.close()
  await service.close()
}
