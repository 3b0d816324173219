// End to end in the real host: windows, the bridge's boundaries, closing, media and single instance.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { spawnSync } from 'node:child_process'
import { createServer } from 'node:http'
import {
  evaluateWithoutGesture,
  hostEnv,
  launchHost,
  makeHome,
  runHost,
  sleep,
  startDisplay,
  waitFor,
  xprop,
  xwininfo,
} from './harness.mjs'

const call = (page, command, args = {}) =>
  page.evaluate(
    async ([c, a]) => {
      try {
        return { ok: true, value: await window.__KORVEX__.invoke(c, a) }
      } catch (e) {
        return { ok: false, error: e }
      }
    },
    [command, args],
  )

describe('desktop host', () => {
  let display, home, host, main, foreign, foreignOrigin
  let foreignRequests = 0

  before(async () => {
    display = await startDisplay({ windowManager: true })
    home = makeHome()
    host = await launchHost({ display: display.display, home })
    main = await host.pageFor('main')
    foreign = createServer((req, res) => {
      foreignRequests++
      res.setHeader('content-type', 'text/html')
      res.end('<!doctype html><title>elsewhere</title><p>elsewhere</p>')
    })
    await new Promise((r) => foreign.listen(0, '127.0.0.1', r))
    foreignOrigin = `http://127.0.0.1:${foreign.address().port}`
  })

  after(async () => {
    await host?.stop()
    foreign?.close()
    await display?.stop()
    home?.remove()
  })

  test('the launcher window is 1280x800, at least 1024x700, frameless and centred, from the bundle', async () => {
    assert.equal(main.url(), 'korvex://app/')
    assert.deepEqual(await call(main, 'plugin:window|inner_size'), { ok: true, value: { width: 1280, height: 800 } })
    assert.deepEqual(await call(main, 'plugin:window|is_decorated'), { ok: true, value: false })
    assert.equal(await main.evaluate(() => document.title), 'korvex-app')
    assert.match(xprop(display.display, 'Korvex', 'WM_NORMAL_HINTS'), /minimum size: 1024 by 700/)
    assert.match(xprop(display.display, 'Korvex', '_NET_WM_ICON'), /Icon \(32 x 32\)/)
    const info = xwininfo(display.display, 'Korvex')
    const x = Number(/Absolute upper-left X:\s+(-?\d+)/.exec(info)[1])
    const y = Number(/Absolute upper-left Y:\s+(-?\d+)/.exec(info)[1])
    assert.ok(Math.abs(x - (1920 - 1280) / 2) <= 2, `x=${x}`)
    assert.ok(Math.abs(y - (1080 - 800) / 2) <= 40, `y=${y}`) // the work area may exclude a panel
  })

  test('host commands answer with values and with the bridge texts', async () => {
    assert.deepEqual(await call(main, 'plugin:app|version'), { ok: true, value: '1.7.4' })
    assert.deepEqual(await call(main, 'Set_Keep_Awake', { enabled: true }), {
      ok: false,
      error: 'Command Set_Keep_Awake not found',
    })
    assert.deepEqual(await call(main, 'set_keep_awake', { enabled: 'true' }), {
      ok: false,
      error: 'invalid args `enabled` for command `set_keep_awake`: invalid type: string "true", expected a boolean',
    })
    assert.deepEqual(await call(main, 'set_keep_awake', { enabled: true }), { ok: true, value: true })
    assert.deepEqual(await call(main, 'set_keep_awake', { enabled: false }), { ok: true, value: true })
    const fingerprint = await call(main, 'get_hardware_fingerprint')
    assert.equal(fingerprint.ok, true)
    assert.match(fingerprint.value, /^([0-9a-f]{64})?$/)
    const forged = await call(main, 'plugin:event|emit', { event: 'window:destroyed', payload: { label: 'main' } })
    assert.equal(forged.ok, false)
    const heard = main.evaluate(
      () => new Promise((r) => { const stop = window.__KORVEX__.listen('hello', (e) => { stop(); r(e.payload) }) }),
    )
    assert.equal((await call(main, 'plugin:event|emit', { event: 'hello', payload: { n: 1 } })).ok, true)
    assert.deepEqual(await heard, { n: 1 })
    // Not granted to pages: resizing or retitling windows.
    const refused = await call(main, 'plugin:window|set_size', { width: 10, height: 10 })
    assert.equal(refused.ok, false)
  })

  test('a page opens a room window and lists it; closing it runs its beforeunload', async () => {
    const label = `room-7-${Date.now()}-42`
    const opened = host.context.waitForEvent('page')
    assert.deepEqual(
      await call(main, 'plugin:webview|create_webview_window', {
        label,
        url: '/room?p=eyJyb29tSWQiOjd9',
        title: 'Korvex — Room',
        width: 1280,
        height: 800,
        minWidth: 1024,
        minHeight: 700,
        decorations: false,
        maximized: true,
        center: true,
      }),
      { ok: true, value: null },
    )
    await opened
    const room = await host.pageFor(label)
    assert.equal(room.url(), 'korvex://app/room?p=eyJyb29tSWQiOjd9')
    const listed = await call(main, 'plugin:window|get_all_windows')
    assert.deepEqual(listed.value, ['main', label])
    assert.deepEqual(await call(room, 'plugin:window|is_maximized'), { ok: true, value: true })
    // Every window the window manager lists, the room window among them, carries the product icon.
    const clients = spawnSync('xprop', ['-display', display.display, '-root', '_NET_CLIENT_LIST'], { encoding: 'utf8' })
    const ids = clients.stdout.match(/0x[0-9a-f]+/g)
    assert.equal(ids.length, 2)
    for (const id of ids) {
      const icon = spawnSync('xprop', ['-display', display.display, '-id', id, '_NET_WM_ICON'], { encoding: 'utf8' })
      assert.match(icon.stdout, /Icon \(32 x 32\)/, id)
    }

    // The same label twice is refused.
    const again = await call(main, 'plugin:webview|create_webview_window', { label, url: '/room' })
    assert.equal(again.ok, false)

    await room.evaluate(() => {
      window.addEventListener('beforeunload', () => localStorage.setItem('closedBy', 'beforeunload'))
      window.addEventListener('unload', () => localStorage.setItem('unloaded', 'yes'))
    })
    const destroyed = main.evaluate(
      (l) =>
        new Promise((r) => {
          const stop = window.__KORVEX__.listen('window:destroyed', (e) => {
            if (e.payload.label === l) {
              stop()
              r(true)
            }
          })
        }),
      label,
    )
    assert.equal((await call(main, 'plugin:window|close', { label })).ok, true)
    assert.equal(await destroyed, true)
    assert.equal(await main.evaluate(() => localStorage.getItem('closedBy')), 'beforeunload')
    assert.equal(await main.evaluate(() => localStorage.getItem('unloaded')), 'yes')
    assert.deepEqual((await call(main, 'plugin:window|get_all_windows')).value, ['main'])
  })

  test('window sizes a page sends are checked before they reach the window system', async () => {
    const open = (size) => call(main, 'plugin:webview|create_webview_window', { label: 'room-9-1-1', url: '/', ...size })
    for (const [size, error] of [
      [{ width: 1e300 }, 'invalid args `width` for command `plugin:webview|create_webview_window`: invalid value: floating point `1e+300`, expected a size from 1 to 16384'],
      [{ height: -5 }, 'invalid args `height` for command `plugin:webview|create_webview_window`: invalid value: integer `-5`, expected a size from 1 to 16384'],
      [{ minWidth: 2147483648 }, 'invalid args `minWidth` for command `plugin:webview|create_webview_window`: invalid value: integer `2147483648`, expected a size from 0 to 16384'],
      [{ width: 0 }, 'invalid args `width` for command `plugin:webview|create_webview_window`: invalid value: integer `0`, expected a size from 1 to 16384'],
    ])
      assert.deepEqual(await open(size), { ok: false, error })
    assert.deepEqual((await call(main, 'plugin:window|get_all_windows')).value, ['main'])
  })

  test('a window labelled otherwise gets no service from the bridge', async () => {
    assert.equal((await call(main, 'plugin:webview|create_webview_window', { label: 'room2', url: '/' })).ok, true)
    const stranger = await host.pageFor('room2')
    for (const [cmd, args] of [
      ['plugin:window|minimize', {}],
      ['plugin:app|version', {}],
      ['set_keep_awake', { enabled: true }],
      ['plugin:webview|create_webview_window', { label: 'room-1-1-1', url: '/' }],
    ]) {
      const r = await call(stranger, cmd, args)
      assert.equal(r.ok, false, cmd)
      assert.match(r.error, /not allowed/)
    }
    assert.deepEqual((await call(main, 'plugin:window|get_all_windows')).value, ['main', 'room2'])
    await call(main, 'plugin:window|close', { label: 'room2' })
    await waitFor(async () => (await call(main, 'plugin:window|get_all_windows')).value.length === 1)
  })

  test('pages of another origin get no bridge, no navigation and no media', async () => {
    // A frame is never loaded from another origin: the request does not even leave.
    foreignRequests = 0
    await main.evaluate((url) => {
      const frame = document.createElement('iframe')
      frame.id = 'foreign'
      frame.src = url
      document.body.appendChild(frame)
    }, `${foreignOrigin}/`)
    await sleep(800)
    assert.equal(foreignRequests, 0)
    assert.equal(main.frames().some((f) => f.url().startsWith(foreignOrigin)), false)
    await main.evaluate(() => document.getElementById('foreign').remove())

    // A frame of an origin of its own (a sandboxed inline document) can reach neither the bridge nor our page.
    await main.evaluate(() => {
      const frame = document.createElement('iframe')
      frame.id = 'opaque'
      frame.sandbox = 'allow-scripts'
      frame.allow = 'camera; microphone'
      frame.srcdoc = '<p>elsewhere</p>'
      document.body.appendChild(frame)
      return new Promise((r) => (frame.onload = r))
    })
    const frame = await waitFor(() => main.frames().find((f) => f !== main.mainFrame()))
    assert.deepEqual(
      await frame.evaluate(async () => {
        let media
        try {
          await navigator.mediaDevices.getUserMedia({ audio: true })
          media = 'granted'
        } catch (e) {
          media = e.name
        }
        let parentBridge
        try {
          parentBridge = typeof window.parent.__KORVEX__
        } catch (e) {
          parentBridge = e.name
        }
        return { bridge: typeof window.__KORVEX__, transport: typeof window.qt, media, parentBridge }
      }),
      // Media is refused before it could even be asked for: an origin of its own is no secure one.
      { bridge: 'undefined', transport: 'undefined', media: 'SecurityError', parentBridge: 'SecurityError' },
    )
    await main.evaluate(() => document.getElementById('opaque').remove())

    await main.evaluate((url) => {
      window.location.href = url
    }, `${foreignOrigin}/`)
    await sleep(800)
    assert.equal(main.url(), 'korvex://app/')
    assert.deepEqual(await call(main, 'plugin:app|name'), { ok: true, value: 'Korvex' })
  })

  test('our pages get fake camera and microphone without a prompt and play sound without a gesture', async () => {
    const label = `room-8-${Date.now()}-1`
    const opened = host.context.waitForEvent('page')
    await call(main, 'plugin:webview|create_webview_window', { label, url: '/room' })
    // Found without Playwright's evaluate, which would count as a gesture in the new page.
    const page = await opened
    await waitFor(() => evaluateWithoutGesture(host.context, page, 'document.readyState === "complete"'))
    const result = await evaluateWithoutGesture(
      host.context,
      page,
      `(async () => {
        const stream = await navigator.mediaDevices.getUserMedia({ audio: true, video: true })
        const kinds = stream.getTracks().map((t) => t.kind).sort()
        stream.getTracks().forEach((t) => t.stop())
        const hadGesture = navigator.userActivation ? navigator.userActivation.hasBeenActive : null
        const ctx = new AudioContext()
        // Starting the audio device takes a while; without autoplay rights it never starts at all.
        await new Promise((r) => {
          ctx.onstatechange = () => ctx.state === 'running' && r()
          if (ctx.state === 'running') r()
          setTimeout(r, 5000)
        })
        const audioState = ctx.state
        await ctx.close()
        return { kinds, hadGesture, audioState }
      })()`,
    )
    assert.deepEqual(result, { kinds: ['audio', 'video'], hadGesture: false, audioState: 'running' })
    await call(main, 'plugin:window|close', { label })
    await waitFor(async () => (await call(main, 'plugin:window|get_all_windows')).value.length === 1)
  })

  test('a second start exits 0 and brings back the minimised launcher', async () => {
    assert.equal((await call(main, 'plugin:window|minimize')).ok, true)
    await waitFor(async () => (await call(main, 'plugin:window|is_minimized')).value === true, {
      what: 'minimised launcher',
    })
    const started = Date.now()
    const second = await runHost(hostEnv(display.display, home))
    assert.equal(second.code, 0, second.stderr)
    const handoverMs = Date.now() - started
    await waitFor(async () => (await call(main, 'plugin:window|is_minimized')).value === false, {
      what: 'restored launcher',
    })
    assert.deepEqual((await call(main, 'plugin:window|is_visible')).value, true)
    assert.deepEqual((await call(main, 'plugin:window|get_all_windows')).value, ['main'])
    assert.ok(handoverMs < 10000, `hand-over took ${handoverMs} ms`)
  })

  test('a termination signal ends the host cleanly with web storage written', async () => {
    await main.evaluate(() => localStorage.setItem('persisted', 'yes'))
    const code = await host.stop()
    assert.equal(code, 0)
    host = await launchHost({ display: display.display, home })
    main = await host.pageFor('main')
    assert.equal(await main.evaluate(() => localStorage.getItem('persisted')), 'yes')
  })
})
