// The web shell inside the real host: the launcher boots the embedded application, and a room window opened
// the way openRoomWindow opens it boots the room route with its own splash and the exact payload.
import { before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { hostForFile, waitFor } from './harness.mjs'

const booted = (page, view) =>
  waitFor(
    () => page.evaluate((v) => !document.getElementById('app-splash') && !!document.querySelector(`#app .${v}`), view),
    { what: `${view} mounted and splash gone` },
  )

/** The room-window address as openRoomWindow builds it: JSON, UTF-8, padded Base64, percent-encoded. */
const roomUrl = (payload) =>
  `/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload), 'utf8').toString('base64'))}`

const decodeRoomUrl = (search) => {
  const raw = search.slice(1).split('&').find((part) => part.startsWith('p='))
  return JSON.parse(Buffer.from(decodeURIComponent(raw.slice(2)), 'base64').toString('utf8'))
}

describe('web shell in the desktop host', () => {
  const shared = hostForFile()
  let host, main
  before(() => ({ host, main } = shared))

  test('the launcher boots the embedded application in Arabic on a first start', async () => {
    await booted(main, 'chat-view')
    assert.deepEqual(
      await main.evaluate(() => [document.documentElement.lang, localStorage.getItem('locale'), document.title]),
      ['ar', 'ar', 'korvex-app'],
    )
  })

  test('a room window boots the room route with the room splash and decodes the same payload', async () => {
    const payload = {
      roomId: 31,
      vipToken: null,
      roomToken: 'rt+/=',
      user: {
        username: 'محمد ~ پژمان > 🎧',
        avatar: 4,
        type: 'member',
        permissions: { kick: true },
        vip: null,
        rootAccountId: null,
      },
    }
    const label = `room-31-${Date.now()}-7`
    const created = await main.evaluate(
      ([l, url, title]) =>
        window.__KORVEX__
          .invoke('plugin:webview|create_webview_window', {
            label: l,
            url,
            title,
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
      [label, roomUrl(payload), `Korvex — ${payload.user.username}`],
    )
    assert.equal(created, 'created')
    const room = await host.pageFor(label)
    await booted(room, 'room-view')
    assert.deepEqual(decodeRoomUrl(await room.evaluate(() => location.search)), payload)
    assert.equal(await room.evaluate(() => document.querySelector('.chat-view')), null)

    // The splash is gone once the application is up; a reload shows what the page painted first.
    await room.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => {
        const splash = document.getElementById('app-splash')
        sessionStorage.setItem(
          'splashSeen',
          JSON.stringify({
            room: splash.classList.contains('is-room'),
            tagline: splash.querySelector('.app-splash__tagline').textContent,
            logoShown: getComputedStyle(splash.querySelector('.app-splash__logo')).display !== 'none',
          }),
        )
      })
    })
    await room.reload()
    await booted(room, 'room-view')
    assert.deepEqual(JSON.parse(await room.evaluate(() => sessionStorage.getItem('splashSeen'))), {
      room: true,
      tagline: 'جاري الدخول للغرفة',
      logoShown: false,
    })

    await main.evaluate((l) => window.__KORVEX__.invoke('plugin:window|close', { label: l }), label)
    const windows = () => main.evaluate(() => window.__KORVEX__.invoke('plugin:window|get_all_windows'))
    await waitFor(async () => (await windows()).length === 1, { what: 'room window closed' })
  })
})
