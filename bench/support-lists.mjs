#!/usr/bin/env node
// The customer's long lists in the launcher: a points history of 10,000 transactions and 1,000 support
// tickets, added to the service stand-in through its control interface, shown by a production build in
// Debian's Chromium. Prints the page's longest tasks while each list is first shown and paged through (goal:
// none over 50 ms), the time from the tab click to the first page painted, and how many rows of the ticket
// table a refresh that brings nothing new touches (goal: none; the 30-second refresh reads the same list).
// Usage: node bench/support-lists.mjs [pages]   (default: 25 page turns per list)
import { startLauncherBench } from './launcherBench.mjs'

const PAGE_TURNS = Number(process.argv[2] ?? 25)
const TRANSACTIONS = 10_000
const TICKETS = 1_000
const LONG_TASK_MS = 50
const DAY = 86_400_000

const bench = await startLauncherBench()
const { service, control, addAll } = bench


const KINDS = [
  ['gift_received', 1, 'Khaled'],
  ['gift_sent', -1, 'Zain'],
  ['recharge', 1, 'System'],
  ['purchase', -1, 'Service Purchase'],
  ['withdraw_request', -1, 'Point Withdraw'],
  ['admin_adjust', 1, 'System'],
]
const start = Date.now() - 400 * DAY
const seeding = performance.now()
await addAll(
  'transactions',
  Array.from({ length: TRANSACTIONS }, (_, i) => {
    const [type, sign, name] = KINDS[i % KINDS.length]
    return {
      id: 100_000 + i,
      user_id: 1,
      name,
      amount: sign * (10 + (i % 490)),
      type,
      message: i % 3 ? `Note number ${i} with a few more words than five` : '',
      description: '',
      date: new Date(start + i * 3_000_000).toISOString(),
    }
  }),
)
await addAll(
  'tickets',
  Array.from({ length: TICKETS }, (_, i) => ({
    id: 10_000 + i,
    type: ['General', 'Billing', 'Withdrawal', 'Service Purchase'][i % 4],
    details: i % 4 === 2 ? `Withdraw Points — ${50 + i} pt → $${((50 + i) * 0.7).toFixed(2)} (paypal)` : `Ticket ${i}`,
    content: `Ticket ${i}: something that needs the support team to look at it`,
    status: ['Open', 'Answered', 'Pending', 'Closed'][i % 4],
    created: new Date(start + i * 30_000_000).toISOString(),
    userId: 1,
    username: 'Sara',
    actionRequired: 'none',
    responses: i % 2 ? [{ id: 50_000 + i, isCustomer: false, admin: 'Support', date: new Date(start + i * 30_000_000 + DAY).toISOString(), content: 'Answered.', attachments: [] }] : [],
  })),
)
console.log(`Seeded ${TRANSACTIONS.toLocaleString('en')} transactions and ${TICKETS.toLocaleString('en')} tickets in ${((performance.now() - seeding) / 1000).toFixed(1)} s`)

const { site, browser } = await bench.open()

const ms = (n) => `${n.toFixed(1)} ms`

try {
  const page = await browser.context.newPage()
  await page.addInitScript(() => localStorage.setItem('locale', 'en'))
  await page.goto(`${site.origin}/`)
  await page.waitForSelector('.country-list')
  await page.click('.nav-tab[data-tab="support"]')
  await page.fill('input[name="kx-cs-account-address"]', 'sara@example.com')
  await page.fill('input[name="kx-cs-account-secret"]', 'sara-pass-1')
  await page.click('.cs-login__submit')
  await page.waitForSelector('.cs-home')
  // Signing in already loads both lists for the summary; let those settle, then watch.
  await page.waitForTimeout(1500)
  await page.evaluate(() => {
    const marks = (window.__bench = { tasks: [] })
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) marks.tasks.push([entry.startTime, entry.duration])
    }).observe({ entryTypes: ['longtask'] })
  })
  const now = () => page.evaluate(() => performance.now())
  const tasksSince = (from) =>
    page.evaluate((t) => window.__bench.tasks.filter(([at]) => at >= t).map(([, d]) => d), from)
  const report = (label, tasks, goal = `none over ${LONG_TASK_MS} ms`) =>
    console.log(`  ${label}: ${tasks.length ? `${tasks.length} long, longest ${ms(Math.max(...tasks))}` : `no task over ${LONG_TASK_MS} ms`} (goal: ${goal})`)

  async function showTab(id, rowSelector) {
    await page.evaluate(() => window.__korvexApiCache?.invalidate())
    const from = await now()
    await page.click(`.cs-area__tab[data-tab="${id}"]`)
    await page.waitForSelector(rowSelector)
    const painted = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(() => r(performance.now())))))
    await page.waitForTimeout(300)
    return { shownMs: painted - from, tasks: await tasksSince(from) }
  }

  async function pageThrough(rowSelector) {
    const from = await now()
    const turns = []
    for (let i = 0; i < PAGE_TURNS; i++) {
      // Clicked by the page itself, so the figure is the page's work up to the next frame, not the driver's.
      const took = await page.evaluate(async (sel) => {
        const before = document.querySelector(sel)?.textContent
        const t0 = performance.now()
        document.querySelector('.history-pager-step:last-of-type').click()
        await new Promise((r) => requestAnimationFrame(() => r()))
        if (document.querySelector(sel)?.textContent === before) throw new Error('the page did not turn')
        return performance.now() - t0
      }, rowSelector)
      turns.push(took)
    }
    const lastPage = await page.$$eval('.history-pager-num', (buttons) => buttons.at(-1).textContent.trim())
    await page.click(`.history-pager-num >> text="${lastPage}"`)
    await page.waitForTimeout(200)
    turns.sort((a, b) => a - b)
    return { tasks: await tasksSince(from), median: turns[Math.floor(turns.length / 2)], lastPage }
  }

  console.log(`Points history, ${TRANSACTIONS.toLocaleString('en')} transactions:`)
  const points = await showTab('points-history', '.cs-points__row')
  console.log(`  first page painted ${ms(points.shownMs)} after the tab click, the answer's reading included`)
  report('while the list was read and shown', points.tasks)
  const pointsPaging = await pageThrough('.cs-points__row')
  console.log(`  ${PAGE_TURNS} page turns and a jump to page ${pointsPaging.lastPage}: median ${ms(pointsPaging.median)} from the click to the next frame`)
  report('while paging', pointsPaging.tasks)

  console.log(`Ticket history, ${TICKETS.toLocaleString('en')} tickets:`)
  const tickets = await showTab('ticket-history', '.ticket-row')
  console.log(`  first page painted ${ms(tickets.shownMs)} after the tab click`)
  report('while the list was read and shown', tickets.tasks)
  const ticketPaging = await pageThrough('.ticket-row')
  console.log(`  ${PAGE_TURNS} page turns and a jump to page ${ticketPaging.lastPage}: median ${ms(ticketPaging.median)} from the click to the next frame`)
  report('while paging', ticketPaging.tasks)

  // The refresh reads the same list again (as the 30-second refresh does); nothing on screen should change.
  await page.evaluate(() => {
    const table = document.querySelector('.ticket-row').closest('tbody')
    window.__bench.mutations = 0
    new MutationObserver((records) => (window.__bench.mutations += records.length)).observe(table, {
      subtree: true,
      childList: true,
      attributes: true,
      characterData: true,
    })
  })
  await page.click('.history-pager-num >> text="1"')
  await page.waitForTimeout(200)
  await page.evaluate(() => (window.__bench.mutations = 0))
  const from = await now()
  const reloads = 5
  for (let i = 0; i < reloads; i++) {
    await page.evaluate(() => window.__korvexApiCache?.invalidate())
    const [answer] = await Promise.all([
      page.waitForResponse((r) => r.url().includes('/api/tickets/user/1')),
      page.click('.cs-area__tab[data-tab="ticket-history"]'),
    ])
    await answer.finished()
    await page.waitForTimeout(150)
  }
  const touched = await page.evaluate(() => window.__bench.mutations)
  console.log(`  ${reloads} refreshes of the unchanged list: ${touched} changes to the table's rows (goal: 0)`)
  report('while refreshing', await tasksSince(from))
} finally {
  await bench.close()
}
