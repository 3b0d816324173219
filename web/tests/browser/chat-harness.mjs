// What the chat's browser tests need: the service stand-in with its realtime side on a free port, the web
// application pointed at it (the test command's shared build, else a dev server), and Chromium with a fake
// microphone. Room pages are the
// fixture page fixtures/chat-room.html (the room page with the chat installed) opened with a room-window
// payload; every page is one member.
import { startAppServer } from './devServer.mjs'
import { createService } from '../../../service/src/server.mjs'
import { CHROMIUM_ARGS, FAKE_MEDIA_ARGS, launchChromium } from './chromium.mjs'
import { payloadQuery } from './room-harness.mjs'
import { recordSounds } from './soundLog.mjs'

export { guest } from './room-harness.mjs'
export { pngBytes } from './png.mjs'

export async function startChatEnvironment() {
  const service = await createService()
  const realtime = service.realtime
  // The shared test build carries the chat page; without one (a file run on its own) a dev server serves it.
  const site = await startAppServer(service.url)
  const origin = site.origin
  const browser = await launchChromium({ args: [...CHROMIUM_ARGS, ...FAKE_MEDIA_ARGS] })
  const context = browser.context

  /** Every page counts the sounds it starts, by file. */
  await context.addInitScript(recordSounds)

  /**
   * A member in the room of `payload`, on its own page, in English, once the member list shows the user.
   * `beforeLoad` runs in the page before any of its scripts (a fake clock, for one).
   */
  async function openRoom(payload, { beforeLoad } = {}) {
    const page = await context.newPage()
    await page.addInitScript(() => localStorage.setItem('locale', 'en'))
    if (beforeLoad) await beforeLoad(page)
    await page.goto(`${origin}/tests/browser/fixtures/chat-room.html${payloadQuery(payload)}`)
    await page.waitForFunction(() => !!sessionStorage.getItem('korvex.clientId') && document.querySelector('.user-item.current-user'), null, {
      timeout: 60_000,
    })
    const clientId = await page.evaluate(() => sessionStorage.getItem('korvex.clientId'))
    return { page, clientId }
  }

  return {
    service,
    realtime,
    origin,
    context,
    openRoom,
    /** Events the stand-in received from one client (optionally of one name). */
    received: (clientId, event = null) => realtime.recorder.list({ clientId, event }),
    /** The lines of the open tab, top to bottom: "sender: text" for messages, the text of notices. */
    lines: (page) =>
      page.$$eval('.chat-messages .message', (els) =>
        els.map((el) => {
          const text = (node) => (node?.textContent ?? '').replace(/\s+/g, ' ').trim()
          const sender = el.querySelector('.message-sender')
          return sender ? `${text(sender)}: ${text(el.querySelector('.message-content'))}` : text(el)
        }),
      ),
    async reset() {
      for (const page of context.pages()) await page.close()
      realtime.reset()
      service.state.reset()
    },
    async close() {
      await browser.close().catch(() => {})
      await site.close()
      await service.close()
    },
  }
}

