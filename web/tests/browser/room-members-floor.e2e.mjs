// Two users in one room of the stand-in (one nobody else is in), each in a room page of its own: the member list and the microphone
// floor follow the service live in both.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, startRoomEnvironment } from './room-harness.mjs'
import { until } from './pageWaits.mjs'

let env
before(async () => {
  env = await startRoomEnvironment()
})
after(() => env?.close())
afterEach(() => env.reset())

const rowState = (page, name) =>
  page.evaluate((n) => {
    const row = [...document.querySelectorAll('.user-item')].find((r) => r.querySelector('.user-item__name').textContent === n)
    if (!row) return null
    const mic = row.querySelector('.user-item__slot--mic')
    return { mic: mic ? [...mic.classList].find((c) => c.startsWith('is-')) : null, current: row.classList.contains('current-user') }
  }, name)

describe('member list and floor with two users', () => {
  test('each page lists both members, and a member who leaves disappears from the other', async () => {
    const alice = await env.openRoom(guest(3, 'Alice', 3))
    const bob = await env.openRoom(guest(3, 'Bob', 5))
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
    assert.deepEqual(await env.memberNames(alice.page), ['Alice', 'Bob'])
    assert.deepEqual(await env.memberNames(bob.page), ['Alice', 'Bob'])
    assert.deepEqual(await rowState(bob.page, 'Bob'), { mic: null, current: true })
    assert.equal(await bob.page.locator('.room-titlebar__name').textContent(), 'Aleppo Citadel')

    await bob.page.close({ runBeforeUnload: true })
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 1)
  })

  test('taking the mic moves the speaker to the top everywhere; a second request queues behind', async () => {
    const alice = await env.openRoom(guest(3, 'Alice'))
    const bob = await env.openRoom(guest(3, 'Bob'))
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
    assert.equal(await alice.page.locator('.floor-status__timer').textContent(), 'Mic Free')

    await bob.page.locator('.talk-button').click()
    await alice.page.waitForFunction(() => document.querySelector('.user-item .user-item__slot--mic.is-speaking'))
    assert.deepEqual(await env.memberNames(alice.page), ['Bob', 'Alice'])
    assert.deepEqual(await rowState(alice.page, 'Bob'), { mic: 'is-speaking', current: false })
    assert.match(await alice.page.locator('.floor-status__timer').textContent(), /^0[23]:[0-5]\d$/)
    assert.equal(await alice.page.locator('.floor-status__speaker').textContent(), 'Bob')
    assert.equal(await bob.page.locator('.talk-button').getAttribute('title'), 'Release the mic')

    await alice.page.locator('.talk-button').click()
    await bob.page.waitForFunction(() => document.querySelector('.user-item__slot--mic.is-waitingForMic'))
    assert.deepEqual(await rowState(bob.page, 'Alice'), { mic: 'is-waitingForMic', current: false })
    assert.equal(await alice.page.locator('.talk-button').getAttribute('title'), 'Cancel my request (position 1)')
    assert.ok(await alice.page.locator('.talk-button.queued').count())

    // Bob lets go: the floor passes to Alice, and Bob's button cools down before it takes requests again.
    await bob.page.locator('.talk-button').click()
    await alice.page.waitForFunction(() => document.querySelector('.user-item.current-user .user-item__slot--mic.is-speaking'))
    await env.untilMemberNames(bob.page, ['Alice', 'Bob'])
    await bob.page.waitForFunction(() => document.querySelector('.talk-button.mic-cooldown'))
    assert.match(await bob.page.locator('.talk-button .floor-button__label').textContent(), /^[1-3]s$/)
  })

  test('Talk with a refused microphone gives the floor back and says why; the log names the error', async () => {
    const refuseMicrophone = (page) =>
      page.addInitScript(() => {
        navigator.mediaDevices.getUserMedia = () => Promise.reject(new DOMException('Permission denied', 'NotAllowedError'))
      })
    const alice = await env.openRoom(guest(3, 'Alice'))
    const bob = await env.openRoom(guest(3, 'Bob'), { beforeLoad: refuseMicrophone })
    const logged = []
    bob.page.on('console', (message) => logged.push(message.text()))
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)

    await bob.page.locator('.talk-button').click()
    await bob.page.waitForSelector('.kx-dialog--alert')
    assert.deepEqual(
      await bob.page.$$eval('.kx-dialog--alert .kx-dialog__text p', (ps) => ps.map((p) => p.textContent.trim())),
      ['Mic unavailable', 'Permission to use the microphone was refused.'],
    )
    await until(() => env.received(bob.clientId, 'voice:release-mic').length, (n) => n === 1, 'the release of the mic')
    await alice.page.waitForFunction(() => document.querySelector('.floor-status__timer')?.textContent === 'Mic Free')
    // The member list follows the floor on its own drawing, a moment after the floor bar.
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item__slot--mic.is-speaking').length === 0)
    assert.ok(logged.some((line) => line.includes('NotAllowedError: Permission denied')), logged.join('\n'))
  })

  test('muting the room audio is announced once and shows as a badge to the others', async () => {
    const alice = await env.openRoom(guest(3, 'Alice'))
    const bob = await env.openRoom(guest(3, 'Bob'))
    await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
    const mute = bob.page.locator('.mute-button')
    await mute.click()
    await mute.click()
    await mute.click()
    await alice.page.waitForFunction(() => document.querySelector('.user-item__slot--self-muted'))
    assert.deepEqual(
      env.received(bob.clientId, 'voice:mute-toggle').map((e) => e.payload),
      [{ muted: true }],
    )
  })
})

describe('long service texts', () => {
  test('a room name, a member name and a message of 5,000 characters without a break keep the page in its window', async () => {
    const LONG = (ch) => ch.repeat(5000)
    env.service.state.db.rooms.find((r) => r.id === 3).name = LONG('W')
    env.service.state.db.presence.push({
      roomId: 3, clientId: 'long-named', username: LONG('N'), type: 'guest', ip: '', location: 'SY', joinedAt: new Date().toISOString(),
    })
    const alice = await env.openRoom(guest(3, 'Alice'))
    const { page } = alice
    await page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
    const listWidth = await page.$eval('.member-list', (el) => el.getBoundingClientRect().width)
    env.realtime.push({
      event: 'chat:message',
      payload: { id: 'long-line', user: { clientId: 'long-named', username: LONG('N') }, content: LONG('C'), timestamp: new Date().toISOString() },
      roomId: 3,
    })
    await page.waitForSelector('[data-message-id="long-line"]')
    await page.locator('.user-item', { hasText: 'NNNN' }).click({ button: 'right' })
    await page.waitForSelector('.user-menu')

    const layout = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect()
      const within = (r) => r.left >= -0.5 && r.right <= innerWidth + 0.5
      const sender = document.querySelector('[data-message-id="long-line"] .message-sender')
      return {
        pageFits: document.documentElement.scrollWidth <= innerWidth,
        memberList: box('.member-list').width,
        menuInWindow: within(box('.user-menu')),
        titleInWindow: within(box('.room-titlebar__name')),
        lineInChat: box('[data-message-id="long-line"]').right <= box('.chat-messages').right + 0.5,
        senderOneLine: sender.getBoundingClientRect().height < 2 * parseFloat(getComputedStyle(sender).fontSize) * 1.5,
      }
    })
    assert.deepEqual(layout, {
      pageFits: true, memberList: listWidth, menuInWindow: true, titleInWindow: true, lineInChat: true, senderOneLine: true,
    })
  })

  for (const locale of ['en', 'ar']) {
    test(`a second speaker still reads the first speaker's name beside the echo box, its arrow and the timer (${locale})`, async () => {
      // Room 1 lets two members speak at once: the user speaks with echo on while another holds the first turn.
      const first = await env.openRoom(guest(1, 'Abdulrahman Al-Hashimi', 2), { locale })
      const me = await env.openRoom(guest(1, 'Nour', 5), { locale })
      await first.page.locator('.talk-button').click()
      await me.page.waitForSelector('.floor-status__speaker')
      await me.page.locator('.talk-button').click()
      await me.page.locator('.floor-status__eco input').check()
      await me.page.waitForFunction(() => document.querySelectorAll('.floor-status__toggle').length === 2)
      const bar = await me.page.evaluate(() => {
        const width = (selector) => document.querySelector(selector).getBoundingClientRect().width
        const name = document.querySelector('.floor-status__speaker')
        const status = document.querySelector('.floor-status').getBoundingClientRect()
        return {
          nameWidth: width('.floor-status__speaker'),
          letterWidth: parseFloat(getComputedStyle(name).fontSize) / 2,
          cut: name.scrollWidth > name.clientWidth && getComputedStyle(name).textOverflow === 'ellipsis',
          tooltip: name.title,
          arrows: [...document.querySelectorAll('.floor-status__toggle')].map((b) => b.getBoundingClientRect().width),
          inside: [...document.querySelectorAll('.floor-status > *')].every((el) => {
            const r = el.getBoundingClientRect()
            return r.left >= status.left - 0.5 && r.right <= status.right + 0.5
          }),
        }
      })
      assert.ok(bar.nameWidth >= 4 * bar.letterWidth, `the name keeps a few letters (${bar.nameWidth}px)`)
      assert.deepEqual({ ...bar, nameWidth: undefined, letterWidth: undefined }, {
        nameWidth: undefined, letterWidth: undefined, cut: true, tooltip: 'Abdulrahman Al-Hashimi', arrows: [18, 18], inside: true,
      })
    })
  }
})
