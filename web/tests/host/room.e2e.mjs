// A room window in the real host, against the stand-in on the build's default service origin: it joins from its
// payload, draws its frame, holds keep-awake while in the room and lets go of it (and of the room) when closed.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { createService } from '../../../service/src/server.mjs'
import { attachRealtime } from '../../../service/src/realtime/index.mjs'
import { launchHost, makeHome, startDisplay, waitFor } from './harness.mjs'

const SERVICE_PORT = 8787
const KEEP_AWAKE_LOG = 'kx-test.keepAwake'

const roomUrl = (payload) => `/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload), 'utf8').toString('base64'))}`

/**
 * The bridge object is frozen, so the page's host calls are observed one layer down, on the web channel's
 * transport; the log goes to local storage, which the launcher window shares and can read after the room
 * window is gone.
 */
function recordKeepAwake(logKey) {
  const transport = window.qt.webChannelTransport
  const send = transport.send
  transport.send = function (message) {
    try {
      const call = JSON.parse(message)
      if (call.method === 'invoke' && call.args[1] === 'set_keep_awake') {
        const log = JSON.parse(localStorage.getItem(logKey) ?? '[]')
        log.push(JSON.parse(call.args[2]).enabled)
        localStorage.setItem(logKey, JSON.stringify(log))
      }
    } catch {
      // Not a call: pass it on untouched.
    }
    return send.call(this, message)
  }
}

describe('room window in the desktop host', () => {
  let service, realtime, display, home, host, main

  before(async () => {
    service = await createService({ port: SERVICE_PORT })
    realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
    display = await startDisplay()
    home = makeHome()
    host = await launchHost({ display: display.display, home })
    main = await host.pageFor('main')
  })

  after(async () => {
    await host?.stop()
    await display?.stop()
    home?.remove()
    if (realtime && !service.realtime) realtime.close()
    await service?.close()
  })

  test('joins, shows its frame, holds keep-awake in the room and releases it with one room:leave on close', async () => {
    // The join waits until the page is observed, so the first keep-awake call cannot be missed.
    realtime.recorder.script({ event: 'room:join', mode: 'hold' })
    const payload = { roomId: 3, user: { username: 'Sara', avatar: 7, type: 'guest' } }
    const label = `room-3-${Date.now()}-1`
    const created = await main.evaluate(
      ([l, url]) =>
        window.__KORVEX__
          .invoke('plugin:webview|create_webview_window', {
            label: l,
            url,
            title: 'Korvex — Sara',
            width: 1280,
            height: 800,
            minWidth: 1024,
            minHeight: 700,
            decorations: false,
            resizable: true,
            maximized: true,
            center: true,
          })
          .then(() => 'created', (e) => e),
      [label, roomUrl(payload)],
    )
    assert.equal(created, 'created')
    const room = await host.pageFor(label)
    await waitFor(() => room.evaluate(() => !!document.querySelector('.room-view .room-frame')), { what: 'room frame' })
    await room.evaluate(recordKeepAwake, KEEP_AWAKE_LOG)

    const frame = await room.evaluate(() => {
      const box = (selector) => {
        const r = document.querySelector(selector).getBoundingClientRect()
        return [Math.round(r.width), Math.round(r.height)]
      }
      return {
        title: document.querySelector('.room-titlebar__name').textContent,
        titleBarHeight: box('.room-titlebar')[1],
        buttons: [...document.querySelectorAll('.room-titlebar .kx-window-button')].map((b) => b.getAttribute('aria-label')),
        button: box('.kx-window-button--close'),
        sidebarWidth: box('.room-sidebar')[0],
        toolsBarHeight: box('.user-tools-bar')[1],
        dragRegion: document.querySelector('.room-titlebar').hasAttribute('data-korvex-drag-region'),
      }
    })
    assert.deepEqual(frame, {
      title: 'Chat Room',
      titleBarHeight: 36,
      buttons: ['Minimize', 'Maximize', 'Close'],
      button: [46, 36],
      sidebarWidth: 380,
      toolsBarHeight: 42,
      dragRegion: true,
    })

    assert.equal(realtime.recorder.release({ event: 'room:join' }), 1)
    await waitFor(() => room.evaluate(() => !!document.querySelector('.user-item.current-user')), { what: 'own member row' })
    assert.equal(await room.evaluate(() => document.querySelector('.room-titlebar__name').textContent), 'Aleppo Citadel')
    const clientId = await room.evaluate(() => sessionStorage.getItem('korvex.clientId'))
    const keepAwakeLog = () => main.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '[]'), KEEP_AWAKE_LOG)
    await waitFor(async () => (await keepAwakeLog()).length === 1, { what: 'keep-awake held' })
    assert.deepEqual(await keepAwakeLog(), [true])

    await room.evaluate(() => document.querySelector('.kx-window-button--close').click())
    const windows = () => main.evaluate(() => window.__KORVEX__.invoke('plugin:window|get_all_windows'))
    await waitFor(async () => (await windows()).length === 1, { what: 'room window closed' })
    await waitFor(async () => (await keepAwakeLog()).length === 2, { what: 'keep-awake released' })
    assert.deepEqual(await keepAwakeLog(), [true, false])
    await waitFor(() => realtime.recorder.list({ clientId, event: 'room:leave' }).length > 0, { what: 'room:leave' })
    assert.equal(realtime.recorder.list({ clientId, event: 'room:leave' }).length, 1)
  })
})
