// The launcher's lobby in a real browser against the service stand-in: rooms by country with the VIP entry,
// search, favourites, live occupancy, the menu's refresh cooldown and the lost-connection notice.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { io } from 'socket.io-client'
import { startLauncherEnv } from './launcher-env.mjs'
import { until } from './pageWaits.mjs'

let env, page
before(async () => {
  env = await startLauncherEnv()
})
after(() => env?.close())
beforeEach(async () => {
  await page?.close()
  page = null
  await env.control('POST', 'reset')
  env.realtime.reset()
})

/** The launcher's connection as the stand-in sees it: an event pushed from then on reaches the page. */
const lobbyConnected = () => until(() => env.realtime.snapshot().sockets.length, (n) => n > 0, 'the lobby connection')

const roomNames = (p, list = 'rooms') =>
  p.$$eval(`.room-list--${list} .room-item__name`, (els) => els.map((e) => e.textContent.trim()))

const roomRow = (p, id) =>
  p.$eval(`.room-list--rooms .room-item[data-room-id="${id}"]`, (row) => ({
    users: Number(row.querySelector('.room-item__users').textContent),
    vip: row.classList.contains('vip-room'),
    hot: row.classList.contains('room-item--hot'),
    marker: row.querySelector('.room-item__marker').textContent.trim(),
  }))

const countryUsers = (p, id) =>
  p.$eval(`.country-item[data-country-id="${id}"] .country-item__meta span`, (el) => el.textContent.trim())

describe('rooms by country', () => {
  test('with no stored country the VIP entry lists the active VIP rooms of every country', async () => {
    page = await env.openLauncher()
    const names = await roomNames(page)
    assert.deepEqual([...names].sort(), ['Damascus Nights', 'Kuwait Diwan', 'Nile Breeze', 'Riyadh Majlis'])
    assert.equal((await roomRow(page, 6)).hot, true)
    const damascus = await roomRow(page, 1)
    assert.deepEqual({ ...damascus, users: undefined }, { users: undefined, vip: true, hot: false, marker: '◆' })
    const vipEntry = await page.$eval('.country-item--vip', (el) => el.innerText.replace(/\s+/g, ' ').trim())
    assert.equal(vipEntry, '◆ VIP Rooms 👥 4 rooms')
  })

  test('a country lists its own rooms, expired ones left out, and the choice outlives a reload', async () => {
    page = await env.openLauncher()
    await page.click('.country-item[data-country-id="1"]')
    await page.waitForFunction(() => document.querySelectorAll('.room-list--rooms .room-item').length === 3)
    assert.deepEqual(await roomNames(page), ['Damascus Nights', 'Jasmine Lounge', 'Aleppo Citadel'])
    assert.equal(await page.evaluate(() => localStorage.getItem('selectedCountryId')), '1')

    await page.reload()
    await page.waitForSelector('.country-item[data-country-id="1"].is-selected')
    assert.deepEqual(await roomNames(page), ['Damascus Nights', 'Jasmine Lounge', 'Aleppo Citadel'])
  })

  test('countries come most rooms first and the footer sums them', async () => {
    page = await env.openLauncher()
    const rooms = await page.$$eval('.country-item:not(.country-item--vip) .country-item__meta span:last-child', (els) =>
      els.map((e) => parseInt(e.textContent.replace(/\D+/, ''), 10)),
    )
    assert.equal(rooms.length, 10)
    assert.deepEqual(rooms, [...rooms].sort((a, b) => b - a))
    assert.equal(rooms[0], 3)
    const totals = await page.$eval('.korvex-footer__totals', (el) => el.innerText.replace(/\s+/g, ' ').trim())
    assert.match(totals, /^15 rooms \| \d+ users$/)
    assert.equal(await page.$eval('.korvex-footer__version', (el) => el.textContent), 'v1.7.4')
  })
})

describe('a country with hundreds of rooms', () => {
  test('draws only the rows in view; scrolling and search reach every room in lobby order', async () => {
    const db = env.service.state.db
    const template = db.rooms.find((r) => r.id === 3)
    // Numbered so that more users come first: room 1000 has the most.
    for (let i = 0; i < 600; i++) db.rooms.push({ ...template, id: 1000 + i, name: `Crowded ${i}`, country_id: 7, isHot: i % 50 === 0 })
    for (let i = 0; i < 600; i++) {
      for (let n = 0; n < Math.floor((600 - i) / 100); n++) {
        db.presence.push({ roomId: 1000 + i, clientId: `crowd-${i}-${n}`, username: `P${i}-${n}`, type: 'guest', ip: '', location: 'MA', joinedAt: new Date().toISOString() })
      }
    }
    page = await env.openLauncher({ storage: { selectedCountryId: '7' } })
    await page.waitForSelector('.room-list--rooms .room-item[data-room-id="1000"]')
    const drawn = () =>
      page.$$eval('.room-list--rooms .room-item', (rows) =>
        rows.filter((row) => {
          const r = row.getBoundingClientRect()
          return r.bottom > 0 && r.top < innerHeight
        }).map((row) => row.querySelector('.room-item__name').textContent),
      )
    const count = await page.$$eval('.room-list--rooms .room-item', (rows) => rows.length)
    assert.ok(count < 60, `${count} rows drawn`)
    assert.equal(await page.$eval('.room-list--rooms', (el) => el.dataset.roomCount), '601')

    await page.$eval('.room-list-viewport', (el) => (el.scrollTop = el.scrollHeight))
    await page.waitForFunction(() => document.querySelector('.room-list--rooms .room-item:last-child .room-item__name')?.textContent === 'Crowded 599')
    const bottom = await drawn()
    assert.equal(bottom.at(-1), 'Crowded 599')
    assert.deepEqual(bottom.slice(-3), ['Crowded 597', 'Crowded 598', 'Crowded 599'])
    const last = await page.$eval('.room-list--rooms .room-item:last-child', (el) => el.getBoundingClientRect().bottom)
    const end = await page.$eval('.room-list-viewport', (el) => el.getBoundingClientRect().bottom)
    assert.ok(last <= end, 'the last room shows whole at the end of the list')

    await page.fill('.nav-search__input', 'crowded 42')
    await page.waitForFunction(() => document.querySelectorAll('.room-list--rooms .room-item').length === 11)
    assert.deepEqual((await drawn()).slice(0, 2), ['Crowded 42', 'Crowded 420'])
  })
})

describe('long service texts', () => {
  test('a 5,000-character room name or pause message without a break and a flag that is no picture keep the window', async () => {
    await env.control('PUT', 'pause-flags', { room_join: { is_paused: true, message: 'M'.repeat(5000) } })
    const db = env.service.state.db
    db.rooms.find((r) => r.id === 2).name = 'W'.repeat(5000)
    Object.assign(db.countries.find((c) => c.id === 1), { flag: 'SYRIAN-ARAB-REPUBLIC-FLAG-'.repeat(20) })
    page = await env.openLauncher({ storage: { selectedCountryId: '1' } })
    await page.waitForSelector('.room-list--rooms .room-item[data-room-id="2"]')
    await page.waitForSelector('.kx-pause-banner')
    const layout = await page.evaluate(() => {
      const box = (el) => el.getBoundingClientRect()
      const list = document.querySelector('.room-list--rooms')
      const pane = box(list.parentElement)
      const inPane = (r) => r.left >= pane.left - 0.5 && r.right <= pane.right + 0.5
      const rows = [...list.querySelectorAll('.room-item')].map((row) => ({
        inPane: inPane(box(row)),
        nameShown: box(row.querySelector('.room-item__name')).width > 20,
        usersShown: inPane(box(row.querySelector('.room-item__users'))),
        starShown: inPane(box(row.querySelector('.room-item__star'))),
      }))
      const flag = document.querySelector('.country-item[data-country-id="1"] .country-item__flag')
      const entry = box(flag.closest('.country-item'))
      const flagBox = box(flag)
      return {
        listFits: list.scrollWidth <= list.clientWidth + 1 && pane.right <= window.innerWidth + 0.5,
        pageFits: document.documentElement.scrollWidth <= window.innerWidth,
        rows,
        flagInEntry: flagBox.left >= entry.left && flagBox.right <= entry.right && flagBox.width <= 41,
        flagClipped: getComputedStyle(flag).overflow,
        bannerFits: document.querySelector('.kx-pause-banner').scrollWidth <= innerWidth,
      }
    })
    assert.equal(layout.listFits, true)
    assert.equal(layout.pageFits, true)
    assert.deepEqual(layout.rows, layout.rows.map(() => ({ inPane: true, nameShown: true, usersShown: true, starShown: true })))
    assert.equal(layout.flagInEntry, true)
    assert.equal(layout.flagClipped, 'hidden')
    assert.equal(layout.bannerFits, true)
  })
})

describe('search and favourites', () => {
  test('search filters the list; changing tabs empties it; a star makes a favourite that outlives a reload', async () => {
    page = await env.openLauncher({ storage: { selectedCountryId: '3' } })
    await page.waitForSelector('.room-list--rooms .room-item')
    assert.deepEqual((await roomNames(page)).sort(), ['Cairo Talk', 'Nile Breeze', 'Quiet Corner'])

    await page.fill('.nav-search__input', '  NILE ')
    assert.deepEqual(await roomNames(page), ['Nile Breeze'])

    await page.click('.room-item[data-room-id="6"] .room-item__star')
    assert.equal(await page.evaluate(() => localStorage.getItem('favoriteRooms')), '[6]')
    // The star does not open the room.
    assert.equal(await page.$('.login-dialog'), null)

    await page.click('.nav-tab[data-tab="favorites"]')
    assert.equal(await page.$eval('.nav-search__input', (el) => el.value), '')
    assert.deepEqual(await roomNames(page, 'favorites'), ['Nile Breeze'])

    await page.reload()
    await page.waitForSelector('.country-list')
    await page.click('.nav-tab[data-tab="favorites"]')
    await page.waitForSelector('.room-list--favorites .room-item')
    assert.deepEqual(await roomNames(page, 'favorites'), ['Nile Breeze'])
    await page.click('.room-list--favorites .room-item__star')
    assert.deepEqual(await roomNames(page, 'favorites'), [])
    assert.equal(await page.evaluate(() => localStorage.getItem('favoriteRooms')), '[]')
  })

  test('an expired room stays in the favourites though no country lists it', async () => {
    page = await env.openLauncher({ storage: { favoriteRooms: '[15]', selectedCountryId: '1' } })
    await page.waitForSelector('.room-list--rooms .room-item')
    assert.equal((await roomNames(page)).includes('Old Homs'), false)
    await page.click('.nav-tab[data-tab="favorites"]')
    assert.deepEqual(await roomNames(page, 'favorites'), ['Old Homs'])
  })
})

describe('live occupancy', () => {
  test('an occupancy event updates the room, its country and the footer at once', async () => {
    page = await env.openLauncher({ storage: { selectedCountryId: '1' } })
    await page.waitForSelector('.room-list--rooms .room-item[data-room-id="2"]')
    await lobbyConnected()
    const before = await countryUsers(page, 1)
    const footerBefore = await page.$eval('.korvex-footer__users', (el) => parseInt(el.textContent, 10))

    env.realtime.push({ event: 'lobby:occupancy', payload: { roomId: 2, countryId: 1, userCount: 42, delta: 40 }, all: true })
    await page.waitForFunction(
      () => document.querySelector('.room-item[data-room-id="2"] .room-item__users')?.textContent === '42',
    )
    assert.equal(await countryUsers(page, 1), before.replace(/\d+/, (n) => String(Number(n) + 40)))
    assert.equal(await page.$eval('.korvex-footer__users', (el) => parseInt(el.textContent, 10)), footerBefore + 40)
    // More users do not put a room ahead of an active VIP room.
    assert.deepEqual((await roomNames(page)).slice(0, 2), ['Damascus Nights', 'Jasmine Lounge'])
  })

  test('joins, a leave and focus refetches show the counts of the service at every step', async () => {
    const SALIM = 8
    // Salim's account is still seated from an earlier session: his login takes that seat over.
    env.service.state.db.presence.push({
      roomId: 1, clientId: 'seat-salim', username: 'Salim', type: 'member', ip: '10.1.9.9', location: 'SY',
      joinedAt: new Date().toISOString(),
    })
    page = await env.openLauncher({ storage: { selectedCountryId: '1' } })
    await page.waitForSelector('.room-list--rooms .room-item[data-room-id="1"]')
    await lobbyConnected()

    const served = async () => {
      const [rooms, countries] = await Promise.all(
        ['rooms', 'countries'].map((list) => fetch(`${env.service.url}/api/${list}`).then((r) => r.json())),
      )
      return { room: rooms.find((r) => r.id === 1).users, country: countries.find((c) => c.id === 1).users }
    }
    const shown = () =>
      page.evaluate(() => ({
        room: Number(document.querySelector('.room-item[data-room-id="1"] .room-item__users').textContent),
        country: parseInt(document.querySelector('.country-item[data-country-id="1"] .country-item__meta').textContent.replace(/^\D+/, ''), 10),
      }))
    const afterLiveUpdate = async (step) => {
      const truth = await served()
      await page.waitForFunction((n) => document.querySelector('.room-item[data-room-id="1"] .room-item__users').textContent === String(n), truth.room)
      assert.deepEqual(await shown(), truth, step)
    }
    const afterFocus = async (step) => {
      await page.evaluate(() => window.dispatchEvent(new Event('focus')))
      await page.waitForFunction(async () => {
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
        return !document.querySelector('.lobby-reloading')
      })
      assert.deepEqual(await shown(), await served(), step)
    }

    const { token } = await env.control('POST', 'tokens', { kind: 'room', roomId: 1, type: 'member', accountId: SALIM, username: 'Salim' })
    const sockets = []
    const join = async (clientId, user, roomToken = null) => {
      const socket = io(`${env.service.url}/v1`, { auth: { clientId, token: null, roomToken }, transports: ['websocket'] })
      sockets.push(socket)
      const answer = await new Promise((resolve) => socket.emit('room:join', { roomId: 1, clientId, user: { avatar: 1, ...user } }, resolve))
      assert.equal(answer.ok, true)
      return socket
    }
    try {
      const before = await served()
      const visitor = await join('lobby-visitor', { username: 'Passer By', type: 'guest' })
      await join('lobby-salim', { username: 'Salim', type: 'member' }, token)
      assert.deepEqual(await served(), { room: before.room + 1, country: before.country + 1 })
      await afterLiveUpdate('after a guest joined and a member took over his own seat')
      await afterFocus('after the window gained focus')
      visitor.emit('room:leave', {})
      while ((await served()).room !== before.room) await new Promise((resolve) => setTimeout(resolve, 20))
      await afterLiveUpdate('after the guest left')
      await afterFocus('after the window gained focus again')
    } finally {
      for (const socket of sockets) socket.close()
    }
  })

  test('a new gift moves a room ahead of every room without a fresh gift', async () => {
    page = await env.openLauncher({ storage: { selectedCountryId: '1' } })
    await page.waitForSelector('.room-list--rooms .room-item[data-room-id="3"]')
    await lobbyConnected()
    env.realtime.push({ event: 'lobby:occupancy', payload: { roomId: 3, userCount: 1, recentGifts: 1 }, all: true })
    await page.waitForFunction(() => document.querySelector('.room-list--rooms .room-item')?.dataset.roomId === '3')
  })
})

describe('menu and notices', () => {
  test('refresh reloads the page, whose menu then counts down and is greyed out', async () => {
    page = await env.openLauncher()
    // The page's clock stands still from here on, so however long the reload takes on a busy machine, the reloaded
    // page sees the whole cooldown ahead of it; the test moves the clock on by hand. A still clock keeps the splash
    // (it leaves on an animation frame), so the menu is clicked in the page rather than through it.
    // The clock belongs to the browser context the later tests share: it runs again at the end, whatever happens.
    await page.clock.install()
    await page.clock.pauseAt(Date.now() + 1_000)
    try {
      const clickInPage = (selector) => page.$eval(selector, (el) => el.click())
      await clickInPage('.menu-button')
      await Promise.all([page.waitForEvent('load'), clickInPage('.menu-item--refresh')])
      await page.waitForSelector('.country-list')
      await clickInPage('.menu-button')
      const refreshItem = () =>
        page.$eval('.menu-item--refresh', (el) => ({ text: el.innerText.trim().replace(/\s+/g, ' '), disabled: el.disabled }))
      assert.deepEqual(await refreshItem(), { text: '🔄 Refresh (5s)', disabled: true })
      await page.clock.runFor(2_000)
      assert.deepEqual(await refreshItem(), { text: '🔄 Refresh (3s)', disabled: true })
      await page.clock.runFor(3_000)
      assert.deepEqual(await refreshItem(), { text: '🔄 Refresh', disabled: false })
    } finally {
      await page.clock.resume()
    }
  })

  test('the language menu switches the page to Arabic and remembers it', async () => {
    page = await env.openLauncher()
    await page.click('.menu-button')
    await page.hover('.menu-item--language')
    await page.click('.menu-submenu__item[lang="ar"]')
    await page.waitForSelector('.menu-dropdown', { state: 'detached' })
    // The texts switch once the Arabic catalogue has loaded.
    await page.waitForFunction(() => document.documentElement.lang === 'ar')
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, localStorage.getItem('locale')]), ['ar', 'ar'])
    assert.equal(await page.$eval('.nav-tab[data-tab="rooms"] .nav-tab__label', (el) => el.textContent), 'الغرف')
  })

  test('after a room was left for a lost connection the launcher says so once', async () => {
    page = await env.openLauncher({ session: { 'korvex.connectionLost': '1' } })
    await page.waitForSelector('.kx-dialog--alert')
    const alert = await page.$eval('.kx-dialog--alert', (el) => ({
      heading: el.querySelector('.kx-dialog__heading').textContent,
      message: el.querySelector('.kx-dialog__message').textContent,
    }))
    assert.deepEqual(alert, {
      heading: 'You left the room',
      message: 'You were removed from the room because the connection dropped',
    })
    assert.equal(await page.evaluate(() => sessionStorage.getItem('korvex.connectionLost')), null)
  })

  test('a failed room load says so and keeps the lobby usable', async () => {
    await env.control('POST', 'scripts', { method: 'GET', path: '/api/rooms', status: 500, body: { code: 'X' }, times: 5 })
    page = await env.openLauncher()
    await page.waitForSelector('.kx-dialog--alert')
    assert.equal(await page.$eval('.kx-dialog__heading', (el) => el.textContent), 'Could not load rooms')
    assert.deepEqual(await roomNames(page), [])
  })
})
