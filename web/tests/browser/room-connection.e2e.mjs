// The room page's ways out against the stand-in: a dropped connection that comes back in time, one that does
// not, a kick by staff, and closing the page.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, startRoomEnvironment } from './room-harness.mjs'

let env
before(async () => {
  env = await startRoomEnvironment()
})
after(() => env?.close())
afterEach(() => env.reset())

const ROOM = 5

describe('connection lost', () => {
  test('a connection back within 10 s hides the countdown and rejoins the room', async () => {
    const { page, clientId } = await env.openRoom(guest(ROOM, 'Alice'))
    env.realtime.disconnect({ clientId, refuseMs: 3000 })
    await page.waitForSelector('.conn-overlay')
    assert.match(await page.locator('.conn-overlay__seconds').textContent(), /\d+ seconds left/)
    // The card may follow the overlay by a frame on a busy machine.
    await page.locator('.reconnecting__card').waitFor()

    await page.waitForSelector('.conn-overlay', { state: 'detached', timeout: 10_000 })
    await page.waitForSelector('.reconnecting__card', { state: 'detached' })
    assert.equal(env.received(clientId, 'conn:rejoin').length, 1)
    assert.deepEqual(await env.memberNames(page), ['Alice'])
    assert.equal(new URL(page.url()).pathname, '/room')
  })

  test('a connection that does not come back leaves the room with the lost-connection flag', async () => {
    const { page, clientId } = await env.openRoom(guest(ROOM, 'Alice'))
    env.realtime.disconnect({ clientId, refuseMs: 20_000 })
    await page.waitForSelector('.conn-overlay')
    await page.waitForURL((url) => url.pathname === '/', { timeout: 60_000 })
    assert.deepEqual(await env.sessionWrites(page, 'korvex.connectionLost'), ['1'])
    assert.equal(env.received(clientId, 'room:leave').length, 0)
  })

  test('"Leave room" in the overlay leaves at once', async () => {
    const { page, clientId } = await env.openRoom(guest(ROOM, 'Alice'))
    env.realtime.disconnect({ clientId, refuseMs: 20_000 })
    await page.locator('.conn-overlay__leave').click()
    await page.waitForURL((url) => url.pathname === '/')
    assert.deepEqual(await env.sessionWrites(page, 'korvex.connectionLost'), ['1'])
  })
})

describe('kicked and closing', () => {
  test('a kick shows who did it; OK leaves without room:leave', async () => {
    const alice = await env.openRoom(guest(ROOM, 'Alice'))
    const bob = await env.openRoom(guest(ROOM, 'Bob'))
    env.service.events.emit('room:kick', { roomId: ROOM, clientId: alice.clientId, by: 'Hala' })
    await alice.page.waitForSelector('.kicked-alert')
    assert.equal(await alice.page.locator('.kicked-alert .room-alert__actor').textContent(), 'Hala')
    assert.equal(await bob.page.locator('.kicked-alert').count(), 0)

    await alice.page.locator('.kicked-alert .room-alert__button').click()
    await alice.page.waitForURL((url) => url.pathname === '/')
    await bob.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 1)
    assert.equal(env.received(alice.clientId, 'room:leave').length, 0)
    assert.deepEqual(await env.sessionWrites(alice.page, 'korvex.connectionLost'), [])
  })

  test('closing the page sends room:leave exactly once', async () => {
    const alice = await env.openRoom(guest(ROOM, 'Alice'))
    const bob = await env.openRoom(guest(ROOM, 'Bob'))
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
    await bob.page.close({ runBeforeUnload: true })
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 1)
    assert.equal(env.received(bob.clientId, 'room:leave').length, 1)
  })
})

describe('right to left', () => {
  const micSlotSides = (page) =>
    page.evaluate(() => {
      const slot = document.querySelector('.user-item__slot--mic')
      const style = getComputedStyle(slot)
      return { dir: getComputedStyle(document.querySelector('.room-view')).direction, left: style.left, right: style.right }
    })

  test('Arabic mirrors the member rows; switching to English in the Me menu restores them', async () => {
    const alice = await env.openRoom(guest(ROOM, 'Alice'), { locale: 'ar' })
    assert.ok(await alice.page.locator('.room-view.rtl').count())
    await alice.page.locator('.talk-button').click()
    await alice.page.waitForSelector('.user-item__slot--mic.is-speaking')
    const arabic = await micSlotSides(alice.page)
    assert.deepEqual([arabic.dir, arabic.left], ['rtl', '145px'])

    await alice.page.locator('.me-menu__button').click()
    await alice.page.locator('.me-menu__quick').click()
    await alice.page.locator('.me-menu__language').click()
    await alice.page.locator('[data-locale="en"]').click()
    // The texts and the direction switch once the English catalogue has loaded.
    await alice.page.waitForFunction(() => document.documentElement.lang === 'en')
    assert.equal(await alice.page.locator('.room-view.rtl').count(), 0)
    const english = await micSlotSides(alice.page)
    assert.deepEqual([english.dir, english.right], ['ltr', '145px'])
    assert.equal(await alice.page.evaluate(() => [document.documentElement.lang, localStorage.getItem('locale')].join()), 'en,en')
  })
})
