// Screen sharing in the real host: a room window lists the monitors and windows of its X display, shares an
// ordinary X window through the host's capture (JPEG frames turned into a track by the web view's track
// generator, which the host's engine has), and a member in Debian's Chromium watches it as real video
// through the stand-in's forwarding end. Stopping the share ends the host's capture.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { createService } from '../../../service/src/server.mjs'
import { attachRealtime } from '../../../service/src/realtime/index.mjs'
import { launchChromium } from '../browser/chromium.mjs'
import { MEDIA_CHROMIUM_ARGS } from '../browser/fixtures/mediaPage.mjs'
import { serveDist } from '../browser/serve.mjs'
import { launchHost, makeHome, startDisplay, waitFor } from './harness.mjs'

const SERVICE_PORT = 8787
const ROOM = 10
const SHARED_TITLE = 'Korvex shared window'
const LONG = { timeout: 60_000, interval: 200 }

const roomUrl = (payload) => `/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload), 'utf8').toString('base64'))}`
const guest = (username) => ({ roomId: ROOM, user: { username, avatar: 2, type: 'guest' } })

/** In the host's page (Chromium 102, where Playwright's clicks do not work): clicks the element. */
const click = (page, selector) => page.evaluate((s) => document.querySelector(s).click(), selector)

describe('screen sharing from a room window of the desktop host', () => {
  let service, realtime, display, xwindow, home, host, main, site, browser

  before(async () => {
    service = await createService({ port: SERVICE_PORT })
    realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
    display = await startDisplay()
    xwindow = spawn('xmessage', ['-display', display.display, '-title', SHARED_TITLE, '-geometry', '480x320+60+60', 'Shared from the X display'], {
      stdio: 'ignore',
    })
    home = makeHome()
    host = await launchHost({
      display: display.display,
      home,
      // The forwarding end offers only loopback candidates.
      env: { QTWEBENGINE_CHROMIUM_FLAGS: '--use-fake-device-for-media-stream --allow-loopback-in-peer-connection' },
    })
    main = await host.pageFor('main')
    site = await serveDist()
    browser = await launchChromium({ args: MEDIA_CHROMIUM_ARGS })
  })

  after(async () => {
    await browser?.close()
    await site?.close()
    await host?.stop()
    xwindow?.kill('SIGTERM')
    await display?.stop()
    home?.remove()
    if (realtime && !service.realtime) realtime.close()
    await service?.close()
  })

  test('a shared X window reaches a Chromium member as video frames; the stop ends the capture', async () => {
    const label = `room-${ROOM}-${Date.now()}-1`
    const created = await main.evaluate(
      ([l, url]) =>
        window.__KORVEX__
          .invoke('plugin:webview|create_webview_window', { label: l, url, title: 'Korvex — Alpha', width: 1280, height: 800, decorations: false })
          .then(() => 'created', (e) => e),
      [label, roomUrl(guest('Alpha'))],
    )
    assert.equal(created, 'created')
    const room = await host.pageFor(label)
    const bravo = await browser.context.newPage()
    await bravo.addInitScript(() => localStorage.setItem('locale', 'en'))
    await bravo.goto(`${site.origin}${roomUrl(guest('Bravo'))}`)
    for (const page of [room, bravo]) {
      await waitFor(() => page.evaluate(() => document.querySelectorAll('.user-item').length === 2), { ...LONG, what: 'both members listed' })
    }
    // The host's web engine has a track generator: the frames take that path here.
    assert.equal(await room.evaluate(() => typeof MediaStreamTrackGenerator === 'function' && typeof VideoFrame === 'function'), true)

    await click(room, '.camera-button')
    // The panel opens on the camera first, as it does for a user (and the page's camera permission lets its
    // WebRTC offer plain loopback candidates where no mDNS responder runs).
    await waitFor(() => room.evaluate(() => document.querySelector('.camera-panel__video')?.readyState >= 2), {
      ...LONG,
      what: 'camera preview',
    })
    await room.evaluate(() => {
      const choose = (selector, value) => {
        const select = document.querySelector(selector)
        select.value = value
        select.dispatchEvent(new Event('change'))
      }
      choose('.camera-panel__policy', 'accept')
      choose('.camera-panel__source', '__screen-share__')
    })
    await waitFor(() => room.evaluate(() => document.querySelectorAll('.kx-ss-tile').length > 0), { ...LONG, what: 'monitors listed' })
    await click(room, '.kx-ss-tab:nth-child(2)')
    const tile = await waitFor(
      () =>
        room.evaluate((title) => {
          const tiles = [...document.querySelectorAll('.kx-ss-tile')]
          const index = tiles.findIndex((t) => t.getAttribute('title') === title)
          return index >= 0 && !document.querySelector('.kx-ss-cooldown') ? index + 1 : 0
        }, SHARED_TITLE),
      { ...LONG, what: 'the X window listed, after the cooldown' },
    )
    await click(room, `.kx-ss-tile:nth-child(${tile})`)

    const rowWithCamera = () =>
      bravo.evaluate(() => {
        const row = [...document.querySelectorAll('.user-item')].find((r) => r.querySelector('.user-item__name').textContent === 'Alpha')
        return !!row?.querySelector('.user-item__slot--camera')
      })
    await waitFor(rowWithCamera, { ...LONG, what: 'Alpha broadcasting' })
    await bravo.locator('.user-item', { hasText: 'Alpha' }).click({ button: 'right' })
    await bravo.locator('.user-menu__item', { hasText: 'View webcam' }).click()
    const frames = () =>
      bravo.evaluate(() => document.querySelector('.webcam-viewer__video')?.getVideoPlaybackQuality().totalVideoFrames ?? 0)
    const first = await waitFor(frames, { ...LONG, what: 'first decoded frame' })
    await waitFor(async () => (await frames()) >= first + 10, { ...LONG, what: 'frames keep coming' })

    const [source] = (await room.evaluate(() => window.__KORVEX__.invoke('list_screen_sources'))).filter((s) => s.name === SHARED_TITLE)
    const shown = await bravo.evaluate(() => {
      const video = document.querySelector('.webcam-viewer__video')
      return [video.videoWidth, video.videoHeight]
    })
    assert.deepEqual(shown, [source.width, source.height])

    await click(room, '.camera-panel__stop')
    await waitFor(() => bravo.evaluate(() => document.querySelector('.webcam-viewer__body')?.dataset.view === 'ended'), {
      ...LONG,
      what: 'the viewer told the broadcast ended',
    })
    assert.equal(await room.evaluate(() => !!document.querySelector('.camera-panel')), false)
  })
})
