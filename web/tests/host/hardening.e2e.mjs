// The host against a hostile or failing page: calls sent straight over the transport, a killed renderer, injected
// scripts, reloads in the middle of a capture, and a vault opening while another window paints.
import { before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { spawn, spawnSync } from 'node:child_process'
import { createServer } from 'node:http'
import { freePort, hostBinary, hostEnv, hostForFile, makeHome, sleep, startDisplay, waitFor } from './harness.mjs'

const version = (page) => page.evaluate(() => window.__KORVEX__.invoke('plugin:app|version'))

const answers = (port) =>
  fetch(`http://127.0.0.1:${port}/json/version`).then(
    () => true,
    () => false,
  )

/**
 * Sends one call over the page's web-channel transport, the way a script that bypasses the bridge object would,
 * and answers the host's reply to it.
 */
const rawInvoke = (page, command, argsText) =>
  page.evaluate(
    ([command, argsText]) =>
      new Promise((resolve) => {
        const transport = window.qt.webChannelTransport
        const callId = 900000 + Math.floor(Math.random() * 1000)
        const previous = transport.onmessage
        transport.onmessage = function (message) {
          const data = JSON.parse(message.data)
          if (Array.isArray(data.args) && data.args[0] === callId) {
            transport.onmessage = previous
            resolve({ ok: data.args[1], payload: JSON.parse(data.args[2]) })
          }
          return previous.call(this, message)
        }
        transport.send(
          JSON.stringify({
            type: 6,
            object: 'korvexBridge',
            method: 'invoke',
            args: [callId, command, argsText, window.__KORVEX__.metadata.document],
            id: callId,
          }),
        )
      }),
    [command, argsText],
  )

describe('host hardening', () => {
  const shared = hostForFile()
  let host, main
  before(() => ({ host, main } = shared))

  test('arguments nested past the limit are refused and the host keeps answering', async () => {
    const nested = (levels) => `{"enabled":${'['.repeat(levels)}${']'.repeat(levels)}}`
    assert.deepEqual(await rawInvoke(main, 'set_keep_awake', nested(63)), {
      ok: false,
      payload: 'invalid args `enabled` for command `set_keep_awake`: invalid type: sequence, expected a boolean',
    })
    for (const levels of [64, 100000, 1000000]) {
      assert.deepEqual(await rawInvoke(main, 'set_keep_awake', nested(levels)), {
        ok: false,
        payload: 'invalid args for command `set_keep_awake`: nested deeper than 64 levels',
      })
    }
    assert.equal(await main.evaluate(() => window.__KORVEX__.invoke('plugin:app|version')), '1.7.4')
  })

  test('the content policy runs no injected or foreign script while the application works', async () => {
    let foreignRequests = 0
    const foreign = createServer((req, res) => {
      foreignRequests++
      res.setHeader('content-type', 'text/javascript')
      res.end('window.__foreign = 1')
    })
    await new Promise((r) => foreign.listen(0, '127.0.0.1', r))
    try {
      await waitFor(() => main.evaluate(() => !document.getElementById('app-splash') && !!document.querySelector('.chat-view')), {
        timeout: 60000,
        what: 'the launcher',
      })
      const outcome = await main.evaluate(async (foreignUrl) => {
        const inline = document.createElement('script')
        inline.textContent = 'window.__inline = 1'
        document.body.appendChild(inline)
        document.body.insertAdjacentHTML('beforeend', '<img id="probe" src="data:," onload="window.__handler = 1">')
        const external = document.createElement('script')
        external.src = foreignUrl
        const foreignLoad = new Promise((r) => {
          external.onload = () => r('ran')
          external.onerror = () => r('blocked')
        })
        document.body.appendChild(external)
        // Code from text: DevTools' own evaluation is exempt from the policy, a timer given text is not.
        setTimeout('window.__evaluated = 1', 0)
        await new Promise((r) => setTimeout(r, 200))
        return {
          inline: window.__inline ?? null,
          handler: window.__handler ?? null,
          foreign: await foreignLoad,
          foreignRan: window.__foreign ?? null,
          evaluated: window.__evaluated ?? null,
        }
      }, `http://127.0.0.1:${foreign.address().port}/evil.js`)
      assert.deepEqual(outcome, { inline: null, handler: null, foreign: 'blocked', foreignRan: null, evaluated: null })
      assert.equal(foreignRequests, 0)
      assert.equal(await version(main), '1.7.4')
    } finally {
      foreign.close()
    }
  })

  test('a capture stops when the page that started it reloads, and a route change does not stop it', async () => {
    const [screen] = await main.evaluate(() => window.__KORVEX__.invoke('list_screen_sources'))
    const channelId = await main.evaluate(async (id) => {
      window.__frames = 0
      const channel = new window.__KORVEX__.Channel((m) => m.event === 'frame' && window.__frames++)
      await window.__KORVEX__.invoke('start_screen_capture', { kind: 'screen', id, fps: 30, onEvent: channel })
      return channel.id
    }, screen.id)
    await waitFor(() => main.evaluate(() => window.__frames >= 2), { what: 'frames' })
    await main.evaluate(() => history.pushState({}, '', '/elsewhere'))
    const before = await main.evaluate(() => window.__frames)
    await waitFor(() => main.evaluate((n) => window.__frames > n + 2, before), { what: 'frames after a route change' })
    await main.evaluate(() => history.pushState({}, '', '/'))

    await main.reload()
    await main.evaluate(() => window.__KORVEX__.ready)
    // The new document numbers its channels from 1 again, so one has the capture's id: nothing reaches it.
    await main.evaluate((n) => {
      window.__stray = 0
      for (let i = 1; i <= n; i++) new window.__KORVEX__.Channel(() => window.__stray++)
    }, channelId)
    await sleep(600)
    assert.equal(await main.evaluate(() => window.__stray), 0)
    assert.equal(await version(main), '1.7.4')
  })
  test("the window's own frame never leaves the bundle, not even for a blank page", async () => {
    const refusals = () => host.log().split('korvex: refused a navigation to ').length - 1
    const ways = ['assign', 'replace', 'self', 'top', 'link', 'form', 'refresh', 'navigate']
    for (const url of ['about:blank', 'about:blank#top', 'about:srcdoc']) {
      for (const way of ways) {
        const before = refusals()
        await main.evaluate(() => (window.__stays = true))
        await main.evaluate(
          ([way, url]) => {
            const element = (tag, fields) => Object.assign(document.body.appendChild(document.createElement(tag)), fields)
            const go = {
              assign: () => location.assign(url),
              replace: () => location.replace(url),
              self: () => window.open(url, '_self'),
              link: () => element('a', { href: url }).click(),
              top: () => window.open(url, '_top'),
              form: () => element('form', { action: url, method: 'get' }).submit(),
              refresh: () => element('meta', { httpEquiv: 'refresh', content: `0;url=${url}` }),
              navigate: () => navigation.navigate(url),
            }[way]
            setTimeout(go, 0) // after this call has answered
          },
          [way, url],
        )
        await waitFor(() => refusals() > before || main.url() !== 'korvex://app/', { what: `${way} to ${url} to end` })
        assert.equal(main.url(), 'korvex://app/', `${way} ${url}`)
        assert.equal(await main.evaluate(() => window.__stays), true, `${way} ${url}`)
      }
    }
    assert.equal(await version(main), '1.7.4')
  })

  test('remote debugging asked for by an inherited engine flag, a Qt variable or the command line stays closed', async () => {
    const ports = { flag: await freePort(), variable: await freePort(), argument: await freePort() }
    // A display of its own: its window showing is the sign that the engine, and any debugging port, is up.
    const display = await startDisplay()
    const home = makeHome()
    const child = spawn(hostBinary, ['--webEngineArgs', `--remote-debugging-port=${ports.argument}`], {
      env: hostEnv(display.display, home, {
        QTWEBENGINE_CHROMIUM_FLAGS: `--use-fake-device-for-media-stream --remote-debugging-port=${ports.flag}`,
        QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${ports.variable}`,
        KORVEX_REMOTE_DEBUGGING: '',
      }),
      stdio: ['ignore', 'ignore', 'ignore'],
    })
    const exited = new Promise((r) => child.on('exit', r))
    try {
      const windows = () => spawnSync('xwininfo', ['-display', display.display, '-root', '-tree'], { encoding: 'utf8' }).stdout
      await waitFor(() => windows().includes('("korvex" "Korvex")'), { timeout: 20000, what: "the second host's window" })
      for (const [source, port] of Object.entries(ports)) assert.equal(await answers(port), false, `${source} opened ${port}`)
    } finally {
      child.kill('SIGTERM')
      await exited
      await display.stop()
      home.remove()
    }
  })

  test('a page whose renderer dies is reloaded with its bridge, and one that keeps dying gets a page to retry from', async () => {
    // Playwright gives up on a crashed page for good, also when it attaches while the renderer is still dead: it
    // reconnects until the window's page answers again, and hands back that page.
    const crash = async (answers) => {
      const session = await host.context.newCDPSession(main)
      await session.send('Page.crash').catch(() => {}) // answered by the crash itself
      return waitFor(async () => {
        await host.reconnect()
        for (const page of host.context.pages()) if (await page.evaluate(answers).catch(() => false)) return page
        return null
      }, { what: 'the page after the crash' })
    }
    const inTheApp = () => window.__KORVEX__?.ready.then(() => window.__KORVEX__.metadata.label === 'main')
    // Three crashes within the minute are reloaded, and the reloaded page calls the host again.
    for (let n = 1; n <= 3; n++) {
      main = await crash(inTheApp)
      assert.equal(await version(main), '1.7.4', `after crash ${n}`)
    }
    // The fourth is not: the window offers to retry instead of reloading forever.
    const crashPage = await crash(() => !!document.getElementById('retry'))
    assert.match(crashPage.url(), /^data:/)
    assert.match(await crashPage.evaluate(() => document.body.innerText), /This window stopped working/)
    assert.equal(await crashPage.evaluate(() => typeof window.__KORVEX__), 'undefined')
    await crashPage.evaluate(() => document.getElementById('retry').click())
    main = await host.pageFor('main')
    assert.equal(main.url(), 'korvex://app/')
    assert.equal(await version(main), '1.7.4')
  })

})
