// Room webcams end to end, as two new users would use them: room pages in Chromium with fake cameras, the
// webcam engine over mediasoup-client and the stand-in's werift forwarding end carrying real VP8. A camera
// published with "ask" is watched only after its owner accepts; a removed viewer is blocked; a stop and an
// immediate restart meets the cooldown; "Nobody" turns a viewer away. A screen shared through a stand-in of
// the host's capture (JPEG frames drawn onto the canvas fallback) reaches the other member as video.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, startRoomEnvironment } from './room-harness.mjs'
import { keepPeerConnections, MEDIA_CHROMIUM_ARGS } from './fixtures/mediaPage.mjs'
import { installFakeHostBridge } from './fakeHost.mjs'
import { takeNotice } from './pageWaits.mjs'

const ROOM = 10
const WAIT = { timeout: 60_000, polling: 200 }

let env
before(async () => {
  env = await startRoomEnvironment({ chromiumArgs: MEDIA_CHROMIUM_ARGS })
})
after(() => env?.close())
afterEach(() => env.reset())

async function twoMembers(alphaInit = []) {
  const alpha = await env.openRoom(guest(ROOM, 'Alpha'), { init: alphaInit })
  const bravo = await env.openRoom(guest(ROOM, 'Bravo'))
  for (const { page } of [alpha, bravo]) await page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
  return { alpha, bravo }
}

const rowOf = (page, name) => page.locator('.user-item', { has: page.locator('.user-item__name', { hasText: name }) })

/** Asks to watch a member's camera through the member menu, as a user does; waits for the viewer window. */
async function watch(page, name, { window = true } = {}) {
  await page.waitForFunction((n) => {
    const row = [...document.querySelectorAll('.user-item')].find((r) => r.querySelector('.user-item__name').textContent === n)
    return !!row?.querySelector('.user-item__slot--camera')
  }, name, WAIT)
  await rowOf(page, name).click({ button: 'right' })
  await page.locator('.user-menu__item', { hasText: 'View webcam' }).click()
  if (window) await page.locator('.webcam-viewer').waitFor()
}

const viewerState = (page) => page.evaluate(() => document.querySelector('.webcam-viewer__body')?.dataset.view ?? null)
const decodedFrames = (page) =>
  page.evaluate(() => document.querySelector('.webcam-viewer__video')?.getVideoPlaybackQuality().totalVideoFrames ?? 0)

/** Waits until the viewer decodes frames and keeps decoding (at least `more` after the first). */
async function untilVideoPlays(page, more = 10) {
  await page.waitForFunction(() => (document.querySelector('.webcam-viewer__video')?.getVideoPlaybackQuality().totalVideoFrames ?? 0) > 0, null, WAIT)
  const first = await decodedFrames(page)
  await page.waitForFunction(
    (n) => document.querySelector('.webcam-viewer__video').getVideoPlaybackQuality().totalVideoFrames >= n,
    first + more,
    WAIT,
  )
}

const openCameraPanel = async (page) => {
  await page.locator('.camera-button').click()
  await page.locator('.camera-panel').waitFor()
}

describe('room webcams', () => {
  test('ask, accept, watch, remove, restart under the cooldown, and "Nobody"', async () => {
    const { alpha, bravo } = await twoMembers()

    await openCameraPanel(alpha.page)
    await alpha.page.waitForFunction(() => document.querySelector('.camera-panel__video')?.readyState >= 2, null, WAIT)
    await watch(bravo.page, 'Alpha')
    assert.equal(await viewerState(bravo.page), 'waiting')
    assert.equal(await bravo.page.locator('.webcam-viewer .kx-floating-title').textContent(), 'Watching \u2068Alpha\u2069')

    const request = alpha.page.locator('.camera-panel__requests .camera-panel__person', { hasText: 'Bravo' })
    await request.locator('.camera-panel__accept').click()
    await untilVideoPlays(bravo.page)
    assert.equal(await viewerState(bravo.page), 'video')
    await alpha.page.locator('.camera-panel__viewers .camera-panel__person', { hasText: 'Bravo' }).waitFor()
    assert.equal(await alpha.page.locator('.camera-panel__viewers .camera-panel__heading').textContent(), 'Watching now: 1')

    // The owner removes the viewer: the picture stops and the viewer is told.
    await alpha.page.locator('.camera-panel__kick').click()
    await bravo.page.waitForFunction(() => document.querySelector('.webcam-viewer__body')?.dataset.view === 'blocked', null, WAIT)
    assert.equal((await bravo.page.locator('.webcam-viewer__state').textContent()).trim(), 'You were removed from this broadcast.')
    await bravo.page.locator('.webcam-viewer .kx-floating-close').click()

    // Stopping and starting again at once meets the cooldown; three seconds later the camera goes out.
    await alpha.page.locator('.camera-panel .kx-floating-close').click()
    await alpha.page.locator('.camera-button').click()
    const [title, text] = await takeNotice(alpha.page)
    assert.equal(title, 'Slow down')
    assert.match(text, /^Wait [1-3]s before broadcasting again\.$/)
    assert.equal(env.received(alpha.clientId, 'webcam:publish').length, 1)
    await new Promise((resolve) => setTimeout(resolve, 3100))
    await alpha.page.locator('.camera-button').click()
    await openCameraPanel(alpha.page)
    await alpha.page.waitForFunction(() => document.querySelector('.camera-panel__video')?.readyState >= 2, null, WAIT)
    await new Promise((resolve) => setTimeout(resolve, 200))
    assert.equal(env.received(alpha.clientId, 'webcam:publish').length, 2)

    // "Nobody": a request is turned away and the viewer's window closes with the notice.
    await alpha.page.locator('.camera-panel__policy').selectOption('reject')
    // The answer may come before the window has been drawn: only the notice and the closed window count.
    await watch(bravo.page, 'Alpha', { window: false })
    assert.deepEqual(await takeNotice(bravo.page), ['Watch declined', 'Your viewing request was rejected.'])
    assert.equal(await bravo.page.locator('.webcam-viewer').count(), 0)
    assert.deepEqual(env.received(alpha.clientId, 'webcam:policy-update').map((e) => e.payload), [{ policy: 'reject' }])
  })

  test('a camera whose frames stop without a goodbye shows as connecting, not as a picture standing still', async () => {
    // The publisher's page keeps its peer connections at hand, so the test can silence its camera the way a
    // frozen or vanished publisher does: no stop, no leave, only no more frames.
    const { alpha, bravo } = await twoMembers([[keepPeerConnections, null]])
    await openCameraPanel(alpha.page)
    await alpha.page.locator('.camera-panel__policy').selectOption('accept')
    await alpha.page.waitForFunction(() => document.querySelector('.camera-panel__video')?.readyState >= 2, null, WAIT)
    await watch(bravo.page, 'Alpha')
    await untilVideoPlays(bravo.page)
    assert.equal(await viewerState(bravo.page), 'video')

    await alpha.page.evaluate(async () => {
      for (const connection of window.__peerConnections) {
        for (const sender of connection.getSenders()) if (sender.track?.kind === 'video') await sender.replaceTrack(null)
      }
    })
    await bravo.page.waitForFunction(() => document.querySelector('.webcam-viewer__body')?.dataset.view === 'connecting', null, WAIT)
    assert.equal((await bravo.page.locator('.webcam-viewer__state').textContent()).trim(), 'Connecting…')
  })

  test("a shared screen: the host's JPEG frames reach the other member as video; stopping ends the host capture", async () => {
    const screen = {
      sources: [
        { kind: 'screen', id: 1, name: 'Main monitor', width: 1280, height: 720, thumbnail: true },
        { kind: 'window', id: 42, name: 'نافذة المحرر', width: 640, height: 480, thumbnail: false },
      ],
    }
    // Without a track generator the page draws the frames onto its canvas: that path must stand on its own.
    const noGenerator = () => {
      delete window.MediaStreamTrackGenerator
    }
    const { alpha, bravo } = await twoMembers([
      [installFakeHostBridge, { screen }],
      [noGenerator, null],
    ])

    await openCameraPanel(alpha.page)
    await alpha.page.locator('.camera-panel__policy').selectOption('accept')
    await alpha.page.locator('.camera-panel__source').selectOption('__screen-share__')
    const picker = alpha.page.locator('.kx-ss-dialog')
    await picker.locator('.kx-ss-tile').first().waitFor()
    assert.deepEqual(await picker.locator('.kx-ss-count').allTextContents(), ['1', '1'])
    assert.match(await picker.locator('.kx-ss-tile img').getAttribute('src'), /^data:image\/png;base64,/)
    await picker.locator('.kx-ss-tab', { hasText: 'Application windows' }).click()
    assert.equal(await picker.locator('.kx-ss-thumb-icon').textContent(), '🪟')
    await picker.locator('.kx-ss-tab', { hasText: 'Entire screens' }).click()
    // The camera it replaced started the cooldown: the tiles wait for it.
    await alpha.page.waitForFunction(() => !document.querySelector('.kx-ss-cooldown'), null, WAIT)
    await picker.locator('.kx-ss-tile').first().click()

    await watch(bravo.page, 'Alpha')
    await untilVideoPlays(bravo.page)
    const size = await bravo.page.evaluate(() => {
      const video = document.querySelector('.webcam-viewer__video')
      return [video.videoWidth, video.videoHeight]
    })
    assert.deepEqual(size, [1280, 720])
    assert.equal(await alpha.page.locator('.camera-panel .kx-floating-title').textContent(), 'My screen')
    const started = await alpha.page.evaluate(() => window.__fakeHost.calls.filter((c) => c.command === 'start_screen_capture'))
    assert.deepEqual(started.map((c) => [c.args.kind, c.args.id, c.args.fps]), [['screen', 1, 12]])

    await alpha.page.locator('.camera-panel__stop').click()
    await alpha.page.waitForFunction(() => window.__fakeHost.calls.some((c) => c.command === 'stop_screen_capture'))
    await bravo.page.waitForFunction(() => document.querySelector('.webcam-viewer__body')?.dataset.view === 'ended', null, WAIT)
    assert.equal(await alpha.page.locator('.camera-panel').count(), 0)
  })
})
