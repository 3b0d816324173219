// Private calls end to end, as two new users would make them: room pages in Chromium with fake microphones, the
// call engine over mediasoup-client and the stand-in's werift forwarding end carrying real Opus. A member calls
// another from the member menu, the callee's ring sounds, the call carries each side's microphone to the
// other while the room's speakers are silenced, and a hang-up ends it on both sides. A member who refuses calls
// turns the caller away; an unanswered call ends with "No answer".
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, startRoomEnvironment } from './room-harness.mjs'
import { keepPeerConnections, MEDIA_CHROMIUM_ARGS } from './fixtures/mediaPage.mjs'
import { takeNotice, until } from './pageWaits.mjs'

const ROOM = 12
/** About one second of 20-ms Opus packets. */
const HEARD = 50

let env
before(async () => {
  env = await startRoomEnvironment({ chromiumArgs: MEDIA_CHROMIUM_ARGS })
})
after(() => env?.close())
afterEach(() => env.reset())

/** Keeps the file of every sound the page starts, for the test to read. */
function recordSounds() {
  // Every page of the context shares the personal settings: each starts from the defaults.
  localStorage.removeItem('korvex.meSettings.v1')
  window.__sounds = []
  const play = HTMLMediaElement.prototype.play
  HTMLMediaElement.prototype.play = function (...args) {
    if (this.src) window.__sounds.push(this.src.split('/').pop())
    return play.apply(this, args)
  }
}

async function twoMembers() {
  const open = (name) => env.openRoom(guest(ROOM, name), { init: [[keepPeerConnections, null], [recordSounds, null]] })
  const alpha = await open('Alpha')
  const bravo = await open('Bravo')
  for (const { page } of [alpha, bravo]) await page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
  return { alpha, bravo }
}

const rowOf = (page, name) => page.locator('.user-item', { has: page.locator('.user-item__name', { hasText: name }) })

async function callFromMenu(page, name) {
  await rowOf(page, name).click({ button: 'right' })
  await page.locator('.user-menu__item', { hasText: 'Voice call' }).click()
}

const sounds = (page) => page.evaluate(() => window.__sounds)

/** Audio packets received so far on each live inbound stream of the page. */
const inboundAudio = (page) =>
  page.evaluate(async () => {
    const counts = []
    for (const pc of window.__peerConnections) {
      if (pc.connectionState === 'closed') continue
      const stats = await pc.getStats()
      for (const s of stats.values()) if (s.type === 'inbound-rtp' && s.kind === 'audio') counts.push(s.packetsReceived)
    }
    return counts
  })

const roomMuted = (page) => page.locator('.mute-button').evaluate((button) => button.classList.contains('active'))

describe('private calls', () => {
  test('a call to the member holding the mic rings there with the on-the-mic warning; answering releases the mic', async () => {
    const { alpha, bravo } = await twoMembers()
    await bravo.page.locator('.talk-button').click()
    await alpha.page.waitForFunction(() => document.querySelector('.user-item .user-item__slot--mic.is-speaking'))
    assert.equal(await bravo.page.locator('.talk-button').getAttribute('title'), 'Release the mic')

    await callFromMenu(alpha.page, 'Bravo')
    const incoming = bravo.page.locator('.call-incoming')
    await incoming.waitFor()
    assert.equal((await incoming.locator('.call-card__line').textContent()).trim(), 'Alpha is calling you…')
    assert.equal((await incoming.locator('.call-card__warning').textContent()).trim(), 'You are on the mic: answering will release it.')

    await incoming.locator('.call-incoming__accept').click()
    for (const { page } of [alpha, bravo]) await page.locator('.call-window').waitFor()
    await alpha.page.waitForFunction(() => !document.querySelector('.user-item .user-item__slot--mic.is-speaking'))
    assert.equal(env.received(bravo.clientId, 'voice:release-mic').length, 1)
  })

  test('a call from the member menu rings, carries both microphones, silences the room and ends on both sides', async () => {
    const { alpha, bravo } = await twoMembers()

    await callFromMenu(alpha.page, 'Bravo')
    await alpha.page.locator('.call-outgoing', { hasText: 'Ringing…' }).waitFor()
    const incoming = bravo.page.locator('.call-incoming')
    await incoming.waitFor()
    assert.equal((await incoming.locator('.call-card__line').textContent()).trim(), 'Alpha is calling you…')
    await bravo.page.waitForFunction(() => window.__sounds.includes('incoming.mp3'))
    assert.ok((await sounds(alpha.page)).includes('ringing.mp3'))

    await incoming.locator('.call-incoming__accept').click()
    for (const { page } of [alpha, bravo]) await page.locator('.call-window').waitFor()
    assert.equal(await alpha.page.locator('.call-window .kx-floating-title').textContent(), 'In call with \u2068Bravo\u2069')
    // Each side hears the other's fake microphone.
    for (const { page } of [alpha, bravo]) {
      await until(() => inboundAudio(page), (counts) => counts.some((n) => n >= HEARD), 'audio from the other side')
    }
    assert.deepEqual([await roomMuted(alpha.page), await roomMuted(bravo.page)], [true, true])

    await alpha.page.locator('.call-window__end').click()
    const ended = bravo.page.locator('.call-ended')
    await ended.waitFor()
    assert.equal((await ended.locator('.call-card__line').textContent()).trim(), 'Alpha has ended the call.')
    await bravo.page.waitForFunction(() => window.__sounds.includes('hangup.mp3'))
    for (const { page } of [alpha, bravo]) await page.locator('.call-window').waitFor({ state: 'detached' })
    assert.equal(await alpha.page.locator('.call-ended').count(), 0)
    assert.ok(!(await sounds(alpha.page)).includes('hangup.mp3'))
    // The room audio comes back as it was, and the service heard both changes once.
    for (const { page, clientId } of [alpha, bravo]) {
      await page.waitForFunction(() => !document.querySelector('.mute-button').classList.contains('active'))
      assert.deepEqual(env.received(clientId, 'voice:mute-toggle').map((e) => e.payload), [{ muted: true }, { muted: false }])
    }
    assert.deepEqual(env.received(alpha.clientId, 'call:end').length, 1)
  })

  test('a member who refuses calls turns the caller away; an unanswered call ends with "No answer"', async () => {
    const { alpha, bravo } = await twoMembers()

    await bravo.page.locator('.me-menu__button').click()
    await bravo.page.locator('.me-menu__settings').click()
    const refuse = bravo.page.locator('.me-settings__switch[data-field="rejectCalls"] input')
    await refuse.check()
    await until(() => env.received(bravo.clientId, 'chat:me-prefs-update').map((e) => e.payload), (sent) => sent.some((p) => p.rejectCalls === true), 'refusing calls')
    await callFromMenu(alpha.page, 'Bravo')
    assert.deepEqual(await takeNotice(alpha.page), ['Call failed', 'This user is not accepting calls.'])
    assert.equal(await bravo.page.locator('.call-incoming').count(), 0)

    await refuse.uncheck()
    await until(() => env.received(bravo.clientId, 'chat:me-prefs-update').at(-1)?.payload, (p) => p?.rejectCalls === false, 'taking calls again')
    env.realtime.configure({ callRingMs: 1500 })
    await callFromMenu(alpha.page, 'Bravo')
    await bravo.page.locator('.call-incoming').waitFor()
    assert.deepEqual(await takeNotice(alpha.page), ['No answer', 'The user did not answer your call.'])
    await bravo.page.locator('.call-incoming').waitFor({ state: 'detached' })
    assert.equal(await bravo.page.locator('.call-ended').count(), 0)
    env.realtime.configure({ callRingMs: 30_000 })
  })
})
