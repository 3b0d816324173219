// Room voice end to end: room windows in Chromium with fake microphones, the voice engine over mediasoup-client,
// and the stand-in's werift forwarding end. A member who takes the floor is heard by the others as real RTP
// (their receivers count packets), and stops being heard when the floor moves on.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { startMediaPage } from './fixtures/mediaPage.mjs'
import { until } from './pageWaits.mjs'

const WAIT = { timeout: 60_000, polling: 250 }
/** About one second of 20-ms Opus packets. */
const HEARD = 50

let env
let pages = []
before(async () => {
  env = await startMediaPage()
})
after(() => env?.close())
afterEach(async () => {
  for (const page of pages) await page.close()
  pages = []
  env.realtime.reset()
})

let joined = 0

/** A room window whose member joined room 1 as `name` (numbered: no test relies on the last one leaving). */
async function member(name) {
  const page = await env.openPage()
  pages.push(page)
  const reply = await page.evaluate((username) => window.__media.join(username), `${name}${++joined}`)
  assert.equal(reply.ok, true, `join of ${name}: ${JSON.stringify(reply)}`)
  return { page, clientId: await page.evaluate(() => window.__media.clientId) }
}

const state = (page) => page.evaluate(() => window.__media.state())
const toggleMic = async (page) => assert.equal((await page.evaluate(() => window.__media.toggleMic())).ok, true)

/** Waits until the page has `count` live receivers that each got at least `packets` packets; returns them. */
function waitForReceivers(page, count, packets = HEARD) {
  return until(
    () => page.evaluate(() => window.__media.receiverStats()),
    (stats) => stats.length === count && stats.every((s) => s.packetsReceived >= packets),
    `${count} receivers with ${packets} packets`,
  )
}

async function waitForSpeakerProduced(page, clientId) {
  await page.waitForFunction((id) => !!window.__media.state().producers[id], clientId, WAIT)
}

// Most of a speaker's packets arrive: a broken or crossed path loses all or most of them. The bound is not tighter
// because on a loaded two-core machine the stand-in's forwarder (Node, UDP on loopback) can drop a burst of a
// stream while it waits for a core; once a quarter of one stream.
function assertFewLost(stats) {
  for (const s of stats) {
    assert.ok(s.packetsLost < s.packetsReceived / 2, `lost ${s.packetsLost} of ${s.packetsReceived}`)
  }
}

describe('room voice', () => {
  test("a speaker's microphone reaches another member as RTP, and releasing the floor closes the consumer", async () => {
    const alpha = await member('Alpha')
    const bravo = await member('Bravo')

    await toggleMic(alpha.page)
    await waitForSpeakerProduced(bravo.page, alpha.clientId)
    const heard = await waitForReceivers(bravo.page, 1)

    assertFewLost(heard)
    assert.deepEqual(
      { capturing: (await state(alpha.page)).capturing, playing: (await state(bravo.page)).playing },
      { capturing: true, playing: 1 },
    )

    await toggleMic(alpha.page)
    await bravo.page.waitForFunction(() => window.__media.state().playing === 0, null, WAIT)

    assert.deepEqual(await bravo.page.evaluate(() => window.__media.receiverStats()), [])
    assert.deepEqual((await state(bravo.page)).producers, {})
    assert.equal((await state(alpha.page)).capturing, false)
  })

  test('two speakers at once reach a third member over one receive transport; a returning speaker is heard again', async () => {
    const alpha = await member('Alpha')
    const bravo = await member('Bravo')
    const charlie = await member('Charlie')

    await toggleMic(alpha.page)
    await toggleMic(charlie.page)
    assertFewLost(await waitForReceivers(bravo.page, 2))

    await toggleMic(alpha.page)
    await bravo.page.waitForFunction(() => window.__media.state().playing === 1, null, WAIT)
    await toggleMic(alpha.page)
    await waitForSpeakerProduced(bravo.page, alpha.clientId)
    const again = await waitForReceivers(bravo.page, 2)

    assertFewLost(again)
    assert.equal(new Set(again.map((s) => s.mid)).size, 2)
    // Bravo never spoke: its only transport is the receive transport, renegotiated for every new speaker.
    assert.equal((await state(bravo.page)).peerConnections, 1)
  })

  test('a speaker who leaves the room stops being played', async () => {
    const alpha = await member('Alpha')
    const bravo = await member('Bravo')
    await toggleMic(alpha.page)
    await waitForReceivers(bravo.page, 1)

    await alpha.page.evaluate(() => window.__media.leave())
    await bravo.page.waitForFunction(() => window.__media.state().playing === 0, null, WAIT)

    assert.deepEqual((await state(alpha.page)).capturing, false)
    assert.deepEqual((await state(bravo.page)).speakers, [])
  })
})
