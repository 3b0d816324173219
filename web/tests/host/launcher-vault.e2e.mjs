// Remembered logins in the real desktop host: a room login saved in the vault is offered again after a
// restart; a damaged vault file is reset once (its salt kept) and the launcher goes on with an empty vault; a
// Google sign-in through the host's loopback redirect signs the customer in and is never remembered. The
// host's build points at the stand-in on http://127.0.0.1:8787 (the default), as in launcher.e2e.mjs.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { chmodSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { randomBytes } from 'node:crypto'
import { join } from 'node:path'
import { click, fill, launchHost, makeHome, present, startDisplay, waitFor } from './harness.mjs'
import { startStandIn } from '../browser/launcher-env.mjs'

const SERVICE_PORT = Number(process.env.KORVEX_TEST_SERVICE_PORT ?? 8787)

const textOf = (page, selector) => page.evaluate((s) => document.querySelector(s)?.textContent.trim() ?? null, selector)

/** The notice on screen as [title, message], dismissed. */
async function takeNotice(page) {
  await waitFor(() => present(page, '.kx-dialog--alert'), { what: 'a notice' })
  const notice = await page.evaluate(() => {
    const el = document.querySelector('.kx-dialog--alert')
    const pair = [el.querySelector('.kx-dialog__heading').textContent.trim(), el.querySelector('.kx-dialog__message')?.textContent.trim() ?? '']
    el.querySelector('.kx-dialog__buttons button:last-child').click()
    return pair
  })
  await waitFor(async () => !(await present(page, '.kx-dialog--alert')), { what: 'the notice to close' })
  return notice
}

describe('remembered logins in the desktop host', () => {
  let standIn, display, home, host
  const folder = () => join(home.localAppData, 'com.korvex.desktop')

  before(async () => {
    standIn = await startStandIn({ port: SERVICE_PORT })
    display = await startDisplay()
    home = makeHome()
    // The system browser is a script that follows the redirect Google would send, with the state it was given
    // and a code that makes the stand-in sign up a new Google customer.
    const bin = join(home.root, 'bin')
    mkdirSync(bin)
    writeFileSync(
      join(bin, 'xdg-open'),
      `#!/bin/sh
state=$(printf '%s' "$1" | sed -n 's/.*[?&]state=\\([^&]*\\).*/\\1/p')
( sleep 0.3; curl -s "http://127.0.0.1:54545/callback?code=email%3Ahost.g%40gmail.com&state=$state" > /dev/null ) &
`,
    )
    chmodSync(join(bin, 'xdg-open'), 0o755)
  })

  after(async () => {
    await host?.stop()
    await display?.stop()
    home?.remove()
    await standIn?.close()
  })

  /** Starts the host in English and waits until the lobby shows and the vault's opening has ended. */
  async function start() {
    host = await launchHost({ display: display.display, home, env: { PATH: `${join(home.root, 'bin')}:${process.env.PATH}` } })
    const main = await host.pageFor('main')
    await waitFor(() => present(main, '.country-list'), { what: 'the lobby' })
    if ((await main.evaluate(() => localStorage.getItem('locale'))) !== 'en') {
      await main.evaluate(() => localStorage.setItem('locale', 'en'))
      await main.reload()
      await waitFor(() => present(main, '.country-list'), { what: 'the lobby in English' })
    }
    await waitFor(() => main.evaluate(() => performance.getEntriesByName('korvex:vault-open').length > 0), {
      timeout: 60000,
      what: 'the vault to open',
    })
    return main
  }

  async function openRoomLogin(main) {
    await click(main, '.country-item[data-country-id="1"]')
    await waitFor(() => present(main, '.room-list--rooms .room-item[data-room-id="2"]'), { what: 'room 2' })
    await click(main, '.room-list--rooms .room-item[data-room-id="2"]')
    await waitFor(() => present(main, '.login-dialog'), { what: 'the login dialog' })
  }

  const savedNames = async (main) => {
    await click(main, '.saved-logins-toggle')
    await waitFor(() => present(main, '.saved-logins-menu'), { what: 'the saved logins' })
    return main.evaluate(() => [...document.querySelectorAll('.saved-logins-menu__item')].map((b) => b.textContent.trim()))
  }

  test('a saved room login is offered again after a restart', async () => {
    let main = await start()
    await openRoomLogin(main)
    await click(main, '.login-types input[value="member"]')
    await fill(main, '#login-username', ' Rami ')
    await fill(main, '#login-name-password', 'rami-1234')
    await click(main, '.login-avatar-button')
    await click(main, '.login-avatar-grid__item:nth-child(4)')
    await click(main, '.saved-login-action--save')
    assert.deepEqual(await takeNotice(main), ['Saved', 'Saved login for "\u2068Rami\u2069" is ready.'])
    await host.stop()

    const snapshot = readFileSync(join(folder(), 'korvex-vault.hold'))
    assert.equal(snapshot.includes(Buffer.from('rami-1234')), false, 'the password is not in the file in clear')

    main = await start()
    await openRoomLogin(main)
    assert.deepEqual(await savedNames(main), ['Rami'])
    await click(main, '.saved-logins-menu__item')
    const filled = await main.evaluate(() => ({
      type: document.querySelector('.login-types input:checked').value,
      username: document.querySelector('#login-username').value,
      password: document.querySelector('#login-name-password').value,
      avatar: document.querySelector('.login-avatar-button').getAttribute('aria-label'),
    }))
    assert.deepEqual(filled, { type: 'member', username: 'Rami', password: 'rami-1234', avatar: 'Avatar 3' })
    await host.stop()
  })

  test('a damaged vault file is reset once, its salt kept, and the launcher keeps working', async () => {
    const salt = readFileSync(join(folder(), 'korvex-stronghold-salt.txt'))
    const garbage = randomBytes(600)
    writeFileSync(join(folder(), 'korvex-vault.hold'), garbage)

    const main = await start()
    await openRoomLogin(main)
    assert.deepEqual(await savedNames(main), [])
    await click(main, '.login-types input[value="guest"]')
    await fill(main, '#login-username', 'Host Guest')
    await click(main, '.saved-login-action--save')
    assert.deepEqual(await takeNotice(main), ['Saved', 'Saved login for "\u2068Host Guest\u2069" is ready.'])
    assert.deepEqual(readFileSync(join(folder(), 'korvex-stronghold-salt.txt')), salt)
    assert.notDeepEqual(readFileSync(join(folder(), 'korvex-vault.hold')), garbage)
    await click(main, '.login-button:not(.login-button--login):not(.login-button--link)')
  })

  test('Google sign-in through the host signs the customer in and is not remembered', async () => {
    const main = await host.pageFor('main')
    await click(main, '.nav-tab[data-tab="support"]')
    await waitFor(() => present(main, '.cs-login__card'), { what: 'the customer login' })
    await click(main, '.cs-login__remember input')
    await click(main, '.kx-google-button')
    assert.deepEqual(await takeNotice(main), ['Welcome to Korvex', 'Your account is ready.'])
    await waitFor(() => present(main, '.cs-home'), { what: 'the customer home' })
    assert.equal(await textOf(main, '.cs-home__name'), 'host.g')
    assert.deepEqual(
      await main.evaluate(() => [localStorage.getItem('customerEmail'), localStorage.getItem('customerRememberMe')]),
      ['host.g@gmail.com', null],
    )

    await click(main, '.cs-home__action--sign-out')
    await waitFor(() => present(main, '.cs-login__card'), { what: 'the customer login again' })
    await click(main, '.kx-saved-accounts__toggle')
    await waitFor(() => present(main, '.kx-saved-accounts__menu'), { what: 'the remembered accounts' })
    assert.equal(await textOf(main, '.kx-saved-accounts__empty'), 'No saved accounts yet.')
  })
})
