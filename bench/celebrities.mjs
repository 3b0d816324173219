#!/usr/bin/env node
// The launcher's Famous tab with 5,000 registered names, added to the service stand-in through its control
// interface and shown by a production build in Debian's Chromium. Prints, beside each goal:
//   - first cards: from the click on the Famous tab (the list already read when the page mounted) to the frame
//     that shows the first cards, and to the one that shows all five tiers (cards follow a batch a frame);
//   - ordering: how many times a list of the names' size was sorted, while the tab was shown, when the tab was
//     chosen again (the cached list answers), while keys were typed into the search box, and after the list
//     changed (goal: once per list, never per keystroke);
//   - search: work per keystroke at a typing pace (timed in the page from the change of the search text through
//     its script to the style and layout of what it shows; each keystroke once the cards of the one before
//     are laid out), median and 95th percentile
//     (goal: under one frame), and the longest tasks while typing and while the rest of the cards follow,
//     a batch a frame;
//   - pictures: how many card pictures were fetched for the tiers, for a search matching thousands, and after
//     scrolling its results to the end, against the cards on the page (goal: only those near the view).
// Usage: node bench/celebrities.mjs [names]   (default 5000)
import { pngBytes } from '../web/tests/browser/png.mjs'
import { startLauncherBench } from './launcherBench.mjs'

const NAMES = Number(process.argv[2] ?? 5000)
const FRAME_MS = 16.7
const GOALS = { firstCardsMs: 300, keystrokeP95Ms: FRAME_MS, longTaskMs: 50 }

// Deterministic, so two runs list the same names.
let seed = 23
const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const pick = (list) => list[Math.floor(random() * list.length)]
const LATIN = ['Nora', 'Zain', 'Layal', 'Omar', 'Rania', 'Sami', 'Dana', 'Karim', 'Hala', 'Yara', 'Fares', 'Mira']
const ARABIC = ['نور', 'زين', 'ليال', 'عمر', 'رانيا', 'سامي', 'دانة', 'كريم']

const bench = await startLauncherBench()
const { service, control, addAll } = bench

// The service keeps the pictures people upload, which are raster pictures: 96 px PNGs of one colour each.
const PICTURES = 24
for (let i = 0; i < PICTURES; i++) {
  const colour = [(i * 53) % 256, (i * 97 + 80) % 256, (i * 31 + 160) % 256]
  const data = await pngBytes(96, 96, () => colour)
  service.state.files.set(`/uploads/gallery/bench-${i}.png`, { contentType: 'image/png', data, owner: null, name: `${i}.png` })
}

const seeding = performance.now()
const first = (await control('GET', 'state/vipProfiles')).length + 1
const profiles = Array.from({ length: NAMES }, (_, i) => ({
  id: first + i,
  vip_name: `${random() < 0.2 ? pick(ARABIC) : pick(LATIN)} ${i + 1}`,
  user_id: 1 + (i % 6),
  status: random() < 0.03 ? 'Inactive' : 'Active',
  level: 1 + Math.floor(random() ** 3 * 600),
  likes: Math.floor(random() * 2000),
  views: Math.floor(random() * 50_000),
  bans: Math.floor(random() * 4),
  talk_minutes: Math.floor(random() * 9000),
  // A picture each, as a name of the service has; distinct addresses, so each card fetches its own.
  logo: `/uploads/gallery/bench-${i % PICTURES}.png?n=${i}`,
  vip_type_id: 1 + (i % 3),
  expiry_date: null,
  gallery: [],
}))
await addAll('vipProfiles', profiles)
console.log(`Seeded ${NAMES.toLocaleString('en')} registered names in ${((performance.now() - seeding) / 1000).toFixed(1)} s`)

const { site, browser } = await bench.open()

const ms = (n) => `${n.toFixed(1)} ms`
const verdict = (ok) => (ok ? 'met' : 'NOT met')
const twoFrames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())))
/** Resolves once the next frame has been produced (its animation-frame callbacks, style, layout and paint). */
/** Resolves once the cards on the page stayed the same for three frames: the last batch has been laid out. */
const settled = () =>
  new Promise((done) => {
    let last = -1
    let same = 0
    const look = () => {
      const cards = document.querySelectorAll('.profile-card').length
      same = cards === last ? same + 1 : 0
      last = cards
      if (same >= 3) done()
      else requestAnimationFrame(look)
    }
    requestAnimationFrame(look)
  })

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b)
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]
  return { n: values.length, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1] }
}

/**
 * Before the page's own scripts: English, and a count of the sorts of lists at least as long as half the
 * names (the showcase's ordering is the only one), and the time of the first frame that shows the tiers.
 */
function watchPage([selector, longList]) {
  localStorage.setItem('locale', 'en')
  const sort = Array.prototype.sort
  window.__bench = { sorts: 0, cardsAt: null, tiersAt: null, clickAt: null, tasks: [] }
  addEventListener('click', () => (window.__bench.clickAt ??= performance.now()), true)
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__bench.tasks.push([entry.startTime, entry.duration])
  }).observe({ entryTypes: ['longtask'] })
  Array.prototype.sort = function (...args) {
    if (this.length >= longList) window.__bench.sorts += 1
    return sort.apply(this, args)
  }
  const look = () => {
    if (document.querySelector('.profile-card')) window.__bench.cardsAt ??= performance.now()
    if (document.querySelector(selector)) window.__bench.tiersAt = performance.now()
    else requestAnimationFrame(look)
  }
  requestAnimationFrame(look)
}

try {
  const page = await browser.context.newPage()
  const pictures = new Set()
  page.on('request', (request) => {
    if (request.url().includes('/uploads/gallery/bench-')) pictures.add(request.url())
  })
  await page.addInitScript(watchPage, ['.celebrity-tier[data-tier="top50"] .profile-card', Math.floor(NAMES / 2)])
  await page.goto(`${site.origin}/`)
  await page.waitForSelector('.country-list')
  const sorts = () => page.evaluate(() => window.__bench.sorts)
  await page.click('.nav-tab[data-tab="celebrities"]')
  await page.waitForFunction(() => window.__bench.tiersAt !== null, null, { timeout: 60_000 })
  const [firstCards, allTiers] = await page.evaluate(() => [
    window.__bench.cardsAt - window.__bench.clickAt,
    window.__bench.tiersAt - window.__bench.clickAt,
  ])
  await page.waitForTimeout(500)
  const cards = await page.$$eval('.profile-card', (list) => list.length)
  const tierPictures = pictures.size
  const lazy = await page.$$eval('.profile-card__picture > img', (images) => images.every((img) => img.loading === 'lazy'))
  const sortsShown = await sorts()
  // The tab chosen again at once: the cached list answers, and nothing is ordered again.
  await page.click('.nav-tab[data-tab="rooms"]')
  await page.click('.nav-tab[data-tab="celebrities"]')
  await page.waitForSelector('.celebrity-tier[data-tier="top50"]')
  await page.waitForTimeout(300)
  const sortsAgain = (await sorts()) - sortsShown

  // Keystrokes at a typing pace: each once the cards of the one before are laid out, timed in the page from the
  // change of the search text through the script it runs to the style and layout of what it shows.
  const keyWork = (value) =>
    page.evaluate(async (t) => {
      const input = document.querySelector('.nav-search__input')
      const start = performance.now()
      input.value = t
      input.dispatchEvent(new Event('input', { bubbles: true }))
      // The view is updated in a microtask queued by the change; style and layout are then forced here.
      await Promise.resolve()
      await Promise.resolve()
      void document.body.offsetHeight
      return performance.now() - start
    }, value)
  const search = (value) =>
    page.evaluate((t) => {
      const input = document.querySelector('.nav-search__input')
      input.value = t
      input.dispatchEvent(new Event('input', { bubbles: true }))
    }, value)
  const typingFrom = await page.evaluate(() => performance.now())
  const keys = []
  const type = async (text) => {
    await page.evaluate(settled)
    keys.push(await keyWork(text))
  }
  for (const query of ['nora 1', 'a', 'زين', 'k']) {
    for (let i = 1; i <= query.length; i++) await type(query.slice(0, i))
    for (let i = query.length - 1; i >= 0; i--) await type(query.slice(0, i))
  }
  await page.evaluate(twoFrames)
  await page.waitForTimeout(300)
  const typingTasks = await page.evaluate((from) => window.__bench.tasks.filter(([at]) => at >= from).map(([, d]) => d), typingFrom)
  const typed = stats(keys)
  const sortsTyped = (await sorts()) - sortsShown - sortsAgain

  // Results of a search that matches thousands: their pictures, then scrolled to the end of the results.
  pictures.clear()
  await search('a')
  await page.evaluate(twoFrames)
  await page.waitForTimeout(500)
  const matches = await page.$eval('.celebrity-tier--results .celebrity-tier__header', (h) =>
    Number(h.textContent.replace(/[^\d]/g, '')),
  )
  const resultCards = await page.$$eval('.profile-card', (list) => list.length)
  const resultPictures = pictures.size
  for (let i = 0; i < 40; i++) {
    await page.evaluate(() => {
      const panel = document.querySelector('.celebrities-panel')
      panel.scrollTop = panel.scrollHeight
    })
    await page.waitForTimeout(60)
  }
  await page.waitForTimeout(500)
  const scrolledCards = await page.$$eval('.profile-card', (list) => list.length)
  const scrolledPictures = pictures.size
  await search('')

  // The list changes: ordered once more.
  await control('PATCH', `state/vipProfiles/${first}`, { level: 999 })
  await page.evaluate(() => window.__korvexApiCache?.invalidate())
  await page.click('.nav-tab[data-tab="rooms"]')
  await page.click('.nav-tab[data-tab="celebrities"]')
  await page.waitForFunction((id) => document.querySelector('.profile-card')?.dataset.celebrity === String(id), first)
  const sortsChanged = (await sorts()) - sortsShown - sortsTyped - sortsAgain

  console.log(
    `Famous tab, ${NAMES.toLocaleString('en')} names; Chromium ${browser.context.browser()?.version() ?? ''}; load average ${(await import('node:os')).loadavg().map((l) => l.toFixed(2)).join(' ')}`,
  )
  const longest = typingTasks.length ? Math.max(...typingTasks) : 0
  console.log(
    `  first cards after the tab is chosen    ${ms(firstCards)} (all five tiers ${ms(allTiers)}, ${cards} cards)   goal ≤ ${GOALS.firstCardsMs} ms: ${verdict(firstCards <= GOALS.firstCardsMs)}`,
  )
  console.log(
    `  orderings of the whole list            shown ${sortsShown}, tab chosen again ${sortsAgain}, over ${keys.length} keystrokes ${sortsTyped}, list changed ${sortsChanged}   goal 1, 0, 0, 1: ${verdict(sortsShown === 1 && sortsTyped === 0 && sortsAgain === 0 && sortsChanged === 1)}`,
  )
  console.log(
    `  work per search keystroke (script, style, layout)  median ${ms(typed.median)}, p95 ${ms(typed.p95)}, worst ${ms(typed.worst)} over ${typed.n} keys   goal p95 under one frame (${FRAME_MS} ms): ${verdict(typed.p95 < GOALS.keystrokeP95Ms)}`,
  )
  console.log(
    `  tasks over ${GOALS.longTaskMs} ms while typing and filling  ${typingTasks.length ? `${typingTasks.length}, longest ${ms(longest)}` : 'none'}   goal none: ${verdict(typingTasks.length === 0)}`,
  )
  console.log(`  card pictures, all lazy                ${verdict(lazy)}`)
  console.log(`    the tiers                            ${tierPictures} fetched for ${cards} cards`)
  console.log(`    a search matching ${matches.toLocaleString('en')} names    ${resultPictures} fetched for ${resultCards} cards on the page`)
  console.log(`    its results scrolled to the end      ${scrolledPictures} fetched for ${scrolledCards} cards on the page   goal none for cards not laid out, far fewer than the matches: ${verdict(scrolledPictures <= scrolledCards && scrolledPictures * 2 < matches)}`)
} finally {
  await bench.close()
}
