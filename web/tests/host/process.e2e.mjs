// The process interface: exit with a code, and relaunch into exactly one new instance.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { launchHost, makeHome, relaunchedHostPid, startDisplay, stopHostsFor } from './harness.mjs'

describe('process control', () => {
  let display, home

  before(async () => {
    display = await startDisplay()
    home = makeHome()
  })

  after(async () => {
    stopHostsFor(home)
    await display?.stop()
    home?.remove()
  })

  test('exit ends the program with the code asked for', async () => {
    for (const code of [0, 3]) {
      const host = await launchHost({ display: display.display, home })
      const main = await host.pageFor('main')
      const exited = new Promise((r) => host.child.on('exit', (c) => r(c)))
      main.evaluate((c) => window.__KORVEX__.invoke('plugin:process|exit', { code: c }), code).catch(() => {})
      assert.equal(await exited, code)
      host.browser.close().catch(() => {}) // the browser end is gone; do not wait for the goodbye
    }
  })

  test('relaunch leaves exactly one new instance', async () => {
    const host = await launchHost({ display: display.display, home })
    const main = await host.pageFor('main')
    const oldPid = host.child.pid
    const exited = new Promise((r) => host.child.on('exit', (c) => r(c)))
    main.evaluate(() => window.__KORVEX__.invoke('plugin:process|restart')).catch(() => {})
    assert.equal(await exited, 0)
    host.browser.close().catch(() => {}) // the browser end is gone; do not wait for the goodbye
    assert.notEqual(await relaunchedHostPid(home), oldPid)
  })
})
