// What the room window's browser tests need: the service stand-in with its realtime side on a free port, the web
// application served against it (startAppServer), and Chromium with a fake microphone. Room pages are opened at
// "/room?p=…" in a plain browser, where the room window joins by itself and every exit routes back to "/".
import { startAppServer } from './devServer.mjs'
import { createService } from '../../../service/src/server.mjs'
import { attachRealtime } from '../../../service/src/realtime/index.mjs'
import { CHROMIUM_ARGS, FAKE_MEDIA_ARGS, launchChromium } from './chromium.mjs'


/** The room-window query as openRoomWindow builds it: JSON, UTF-8, padded Base64, percent-encoded. */
export const payloadQuery = (payload) =>
  `?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload), 'utf8').toString('base64'))}`

export const roomPath = (payload) => `/room${payloadQuery(payload)}`

export const guest = (roomId, username, avatar = 1) => ({ roomId, user: { username, avatar, type: 'guest' } })

/** `chromiumArgs` replaces the browser's switches (the media tests add fake devices and loopback WebRTC). */
export async function startRoomEnvironment({ chromiumArgs } = {}) {
  const service = await createService()
  // The stand-in carries its realtime side; attach it here only to a stand-in that does not.
  const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
  const site = await startAppServer(service.url)
  const origin = site.origin
  const browser = await launchChromium({ args: chromiumArgs ?? [...CHROMIUM_ARGS, ...FAKE_MEDIA_ARGS] })

  /**
   * A new tab in the room of `payload`, in `locale` ("en" unless given), once the room's snapshot has arrived.
   * `beforeLoad` runs in the page before any of its scripts; `init` lists further [function, argument] pairs run
   * in the page before its own scripts.
   */
  async function openRoom(payload, { locale = 'en', beforeLoad, init = [] } = {}) {
    const page = await browser.context.newPage()
    await page.addInitScript((value) => localStorage.setItem('locale', value), locale)
    if (beforeLoad) await beforeLoad(page)
    for (const [script, arg] of init) await page.addInitScript(script, arg)
    // The launcher reads and removes the lost-connection flag as soon as it shows: keep a record of its writes.
    await page.addInitScript(() => {
      window.__sessionWrites = []
      const setItem = Storage.prototype.setItem
      Storage.prototype.setItem = function (key, value) {
        if (this === sessionStorage) window.__sessionWrites.push([key, String(value)])
        return setItem.call(this, key, value)
      }
    })
    await page.goto(`${origin}${roomPath(payload)}`)
    await page.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0, null, {
      timeout: 60_000,
    })
    const clientId = await page.evaluate(() => sessionStorage.getItem('korvex.clientId'))
    return { page, clientId }
  }

  /** The values a page wrote to a session-storage key, in order. */
  const sessionWrites = (page, key) =>
    page.evaluate((k) => window.__sessionWrites.filter(([name]) => name === k).map(([, value]) => value), key)

  /** A room token for a seeded identity ({roomId, type, accountId?, rootId?}), from the stand-in's control interface. */
  async function roomToken(identity) {
    const response = await fetch(`${service.url}/__control/tokens`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
      body: JSON.stringify({ kind: 'room', ...identity }),
    })
    return (await response.json()).token
  }

  /** Events the stand-in received from one client (optionally of one name). */
  const received = (clientId, event = null) => realtime.recorder.list({ clientId, event })

  return {
    service,
    realtime,
    origin,
    browser,
    openRoom,
    roomToken,
    received,
    sessionWrites,
    /** Names of the members in a page's list, top to bottom. */
    memberNames: (page) => page.$$eval('.user-item .user-item__name', (names) => names.map((n) => n.textContent)),
    /** Waits until the page lists exactly these names in this order (its list catches up on its next frame). */
    untilMemberNames: (page, expected) =>
      page.waitForFunction(
        (names) => JSON.stringify([...document.querySelectorAll('.user-item .user-item__name')].map((n) => n.textContent)) === JSON.stringify(names),
        expected,
      ),
    async reset() {
      for (const page of browser.context.pages()) await page.close()
      realtime.reset()
      service.state.reset()
    },
    async close() {
      await browser.close().catch(() => {})
      await site.close()
      if (!service.realtime) realtime.close()
      await service.close()
    },
  }
}
