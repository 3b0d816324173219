// The host against a hostile or failing page: calls sent straight over the transport, a killed renderer, injected
// scripts, reloads in the middle of a capture, and a vault opening while another window paints.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { launchHost, makeHome, startDisplay } from './harness.mjs'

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
          JSON.stringify({ type: 6, object: 'korvexBridge', method: 'invoke', args: [callId, command, argsText], id: callId }),
        )
      }),
    [command, argsText],
  )

describe('host hardening', () => {
  let display, home, host, main

  before(async () => {
    display = await startDisplay()
    home = makeHome()
    host = await launchHost({ display: display.display, home })
    main = await host.pageFor('main')
  })

  after(async () => {
    await host?.stop()
    await display?.stop()
    home?.remove()
  })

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
})
