// Native services reached through the bridge: Google sign-in over the loopback redirect, and the vault reset.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { launchHost, makeHome, startDisplay, waitFor } from './harness.mjs'

describe('native services through the bridge', () => {
  let display, home, host, main, answerFile

  before(async () => {
    display = await startDisplay()
    home = makeHome()
    // The system browser is replaced by a script that behaves like one: it asks for a favicon, then follows
    // the redirect Google would send, carrying the state from the URL it was given.
    const bin = join(home.root, 'bin')
    mkdirSync(bin)
    answerFile = join(home.root, 'answer.html')
    writeFileSync(
      join(bin, 'xdg-open'),
      `#!/bin/sh
state=$(printf '%s' "$1" | sed -n 's/.*[?&]state=\\([^&]*\\).*/\\1/p')
printf '%s' "$1" > "${home.root}/opened-url"
case "$1" in *client_id=never-answers*) exit 0 ;; esac
( sleep 0.7
  curl -s http://127.0.0.1:54545/favicon.ico > /dev/null
  curl -s "http://127.0.0.1:54545/callback?code=4%2F0Ab-xyz&state=$state" > "${answerFile}" ) &
`,
    )
    chmodSync(join(bin, 'xdg-open'), 0o755)
    host = await launchHost({ display: display.display, home, env: { PATH: `${bin}:${process.env.PATH}` } })
    main = await host.pageFor('main')
  })

  after(async () => {
    await host?.stop()
    await display?.stop()
    home?.remove()
  })

  test('Google sign-in answers the code while other calls keep being served', async () => {
    const signIn = main.evaluate(() =>
      window.__KORVEX__.invoke('google_oauth_sign_in', { clientId: ' 1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com ' }),
    )
    // The sign-in blocks a worker, not the windows.
    assert.equal(await main.evaluate(() => window.__KORVEX__.invoke('plugin:app|version')), '1.7.4')
    assert.deepEqual(await signIn, { code: '4/0Ab-xyz', redirect_uri: 'http://127.0.0.1:54545/callback' })
    const opened = readFileSync(join(home.root, 'opened-url'), 'utf8')
    assert.match(opened, /^https:\/\/accounts\.google\.com\/o\/oauth2\/v2\/auth\?client_id=1234567890123-/)
    assert.match(opened, /&redirect_uri=http%3A%2F%2F127\.0\.0\.1%3A54545%2Fcallback&response_type=code&scope=openid%20email%20profile&state=[A-Za-z0-9]{24}&access_type=online$/)
    await waitFor(() => existsSync(answerFile) && readFileSync(answerFile, 'utf8').length > 0)
    assert.match(readFileSync(answerFile, 'utf8'), /تمّ تسجيل الدخول بنجاح/)
  })

  test('an empty client id is refused at once', async () => {
    const error = await main.evaluate(() =>
      window.__KORVEX__.invoke('google_oauth_sign_in', { clientId: '  ' }).catch((e) => e),
    )
    assert.equal(error, 'Google Client ID is not configured')
  })

  test('screen sources are listed and a capture streams frames into the page\'s channel', async () => {
    const sources = await main.evaluate(() => window.__KORVEX__.invoke('list_screen_sources'))
    const screen = sources.find((s) => s.kind === 'screen')
    assert.ok(screen, JSON.stringify(sources.map((s) => s.kind)))
    assert.equal(screen.width, 1920)
    assert.ok(screen.thumbnail.startsWith('iVBORw0KGgo'), 'PNG thumbnail') // Base64 of the PNG signature
    const launcher = sources.find((s) => s.kind === 'window' && s.name === 'Korvex')
    assert.ok(launcher, 'the launcher window is listed')

    const stream = await main.evaluate(
      (id) =>
        new Promise((resolve, reject) => {
          const K = window.__KORVEX__
          const frames = []
          const channel = new K.Channel((m) => {
            if (m.event === 'frame') {
              frames.push({ width: m.data.width, height: m.data.height, jpeg: m.data.b64.startsWith('/9j/') })
              if (frames.length === 3) K.invoke('stop_screen_capture')
            } else if (m.event === 'ended') {
              resolve({ frames, ended: true })
            }
          })
          K.invoke('start_screen_capture', { kind: 'screen', id, fps: 30, onEvent: channel }).catch(reject)
        }),
      screen.id,
    )
    assert.equal(stream.ended, true)
    assert.ok(stream.frames.length >= 3)
    assert.deepEqual(stream.frames[0], { width: 960, height: 540, jpeg: true })
    const refused = await main.evaluate(() =>
      window.__KORVEX__.invoke('capture_source_thumbnail', { kind: 'tv', id: 1 }).catch((e) => e),
    )
    assert.equal(refused, 'Unknown source kind')
  })

  test('the vault reset deletes the snapshot and keeps the salt', async () => {
    const folder = join(home.localAppData, 'com.korvex.desktop')
    writeFileSync(join(folder, 'korvex-vault.hold'), 'damaged')
    writeFileSync(join(folder, 'korvex-stronghold-salt.txt'), 'x'.repeat(32))
    assert.equal(await main.evaluate(() => window.__KORVEX__.invoke('reset_stronghold_vault', { any: 1 })), true)
    assert.equal(existsSync(join(folder, 'korvex-vault.hold')), false)
    assert.equal(existsSync(join(folder, 'korvex-stronghold-salt.txt')), true)
    assert.equal(await main.evaluate(() => window.__KORVEX__.invoke('reset_stronghold_vault')), true)
  })

  test('quitting while a sign-in waits for the browser ends the host at once', async () => {
    // Never settled: its page goes with the host.
    main.evaluate(() => window.__KORVEX__.invoke('google_oauth_sign_in', { clientId: 'never-answers' })).catch(() => {})
    await waitFor(() => readFileSync(join(home.root, 'opened-url'), 'utf8').includes('never-answers'), {
      what: 'the browser opened',
    })
    // A host that waited for the browser would never end by itself: stop() then kills it and reports a timeout.
    assert.equal(await host.stop(), 0)
    host = null
  })
})
