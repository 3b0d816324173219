// The encrypted vault from a page: open, store, read, save, and read back after a restart.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, statSync } from 'node:fs'
import { join } from 'node:path'
import { launchHost, makeHome, startDisplay } from './harness.mjs'

// The same steps the launcher takes: the snapshot in the app's data folder, load the client or create it.
const openStore = (password) => `(async () => {
  const K = window.__KORVEX__
  const dir = await K.invoke('plugin:path|resolve_directory', { directory: 'AppLocalData' })
  const rid = await K.invoke('plugin:vault|initialize', { snapshotPath: dir + '/korvex-vault.hold', password: ${JSON.stringify(password)} })
  try { await K.invoke('plugin:vault|load_client', { rid, client: 'korvex-client' }) }
  catch { await K.invoke('plugin:vault|create_client', { rid, client: 'korvex-client' }) }
  window.__vaultRid = rid
  return rid
})()`

describe('vault', () => {
  let display, home

  before(async () => {
    display = await startDisplay()
    home = makeHome()
  })

  after(async () => {
    await display?.stop()
    home?.remove()
  })

  test('a record survives a restart, and only the right password opens it', async () => {
    const secret = JSON.stringify({ alice: { username: 'alice', roomPassword: 'p@ss — سر' } })
    let host = await launchHost({ display: display.display, home })
    let main = await host.pageFor('main')
    await main.evaluate(openStore('visitor-abc'))
    await main.evaluate(async (text) => {
      const K = window.__KORVEX__
      const value = Array.from(new TextEncoder().encode(text))
      await K.invoke('plugin:vault|save_store_record', { rid: window.__vaultRid, client: 'korvex-client', key: 'korvex.savedLogins', value })
      await K.invoke('plugin:vault|save', { rid: window.__vaultRid })
    }, secret)
    await host.stop()

    const folder = join(home.localAppData, 'com.korvex.desktop')
    const snapshot = readFileSync(join(folder, 'korvex-vault.hold'))
    assert.equal(snapshot.includes(Buffer.from('roomPassword')), false, 'snapshot must not hold plain text')
    assert.equal(statSync(join(folder, 'korvex-vault.hold')).mode & 0o777, 0o600)
    assert.equal(statSync(join(folder, 'korvex-stronghold-salt.txt')).size, 32)

    host = await launchHost({ display: display.display, home })
    main = await host.pageFor('main')
    await main.evaluate(openStore('visitor-abc'))
    const read = await main.evaluate(async () => {
      const bytes = await window.__KORVEX__.invoke('plugin:vault|get_store_record', { rid: window.__vaultRid, client: 'korvex-client', key: 'korvex.savedLogins' })
      return new TextDecoder().decode(Uint8Array.from(bytes))
    })
    assert.equal(read, secret)
    const missing = await main.evaluate(() =>
      window.__KORVEX__.invoke('plugin:vault|get_store_record', { rid: window.__vaultRid, client: 'korvex-client', key: 'nothing' }),
    )
    assert.equal(missing, null)

    const wrong = await main.evaluate(`${openStore('another-visitor')}.then(() => 'opened', (e) => e)`)
    assert.equal(typeof wrong, 'string')
    assert.notEqual(wrong, 'opened')
    // Removing records is not something pages may do.
    const removal = await main.evaluate(() =>
      window.__KORVEX__.invoke('plugin:vault|remove_store_record', { rid: 1, client: 'korvex-client', key: 'x' }).catch((e) => e),
    )
    assert.match(removal, /not allowed/)
    await host.stop()
  })

  test('a vault handle closes with the document that opened it', async () => {
    const host = await launchHost({ display: display.display, home })
    const main = await host.pageFor('main')
    const rid = await main.evaluate(openStore('visitor-abc'))
    const save = (rid) => window.__KORVEX__.invoke('plugin:vault|save', { rid }).then(() => 'saved', (e) => e)
    assert.equal(await main.evaluate(save, rid), 'saved')
    await main.reload()
    await main.evaluate(() => window.__KORVEX__.ready)
    assert.equal(await main.evaluate(save, rid), 'vault is not open')
    await host.stop()
  })

  test('opening a vault leaves the other windows painting', async () => {
    const host = await launchHost({ display: display.display, home })
    const main = await host.pageFor('main')
    const label = `room-5-${Date.now()}-1`
    await main.evaluate((l) => window.__KORVEX__.invoke('plugin:webview|create_webview_window', { label: l, url: '/room' }), label)
    const other = await host.pageFor(label)
    // The other window adds up the time it went without painting: every wait between two animation frames that
    // was longer than three frames.
    await other.evaluate(() => {
      window.__frozen = 0
      let last = performance.now()
      const tick = (now) => {
        if (now - last > 50) window.__frozen += now - last
        last = now
        requestAnimationFrame(tick)
      }
      requestAnimationFrame(tick)
    })
    await other.evaluate(() => ((window.__frozen = 0), (window.__since = performance.now())))
    for (let i = 0; i < 4; i++) await main.evaluate(openStore('visitor-abc'))
    const { frozen, elapsed } = await other.evaluate(() => ({ frozen: window.__frozen, elapsed: performance.now() - window.__since }))
    // Were the key derived on the windows' thread, the window would stand still for most of the openings.
    assert.ok(frozen < elapsed / 2, `the other window stood still ${Math.round(frozen)} of ${Math.round(elapsed)} ms`)
    await host.stop()
  })
})
