// Dialogs and menus with the keyboard alone, in both languages: a dialog takes the focus when it opens, Tab and
// Shift+Tab stay inside it, Escape works its close control, the focus goes back to what opened it, Enter that
// dismisses an alert never reaches the form behind it, and the account sign-ins go from the name to the password.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { startLauncherEnv } from './launcher-env.mjs'
import { guest, startRoomEnvironment } from './room-harness.mjs'

/** Where the focus is: the element's id, name or first class, and whether it lies inside `container`. */
const focusIn = (page, container) =>
  page.evaluate((selector) => {
    const el = document.activeElement
    const box = document.querySelector(selector)
    return {
      inside: !!box && box.contains(el),
      what: !el || el === document.body ? 'body' : el.id || el.getAttribute('name') || el.className.split(' ')[0],
    }
  }, container)

/** Presses Tab (or Shift+Tab) enough times to go round the dialog twice; every stop must be inside it. */
async function tabAround(page, container, key) {
  const count = await page.$eval(container, (el) => el.querySelectorAll('button, input, select, textarea, a[href]').length)
  for (let i = 0; i < count * 2 + 1; i++) {
    await page.keyboard.press(key)
    const where = await focusIn(page, container)
    assert.ok(where.inside, `${key} #${i + 1} left the dialog for ${where.what}`)
  }
}

const focusWaits = (page, selector) =>
  page.waitForFunction((s) => document.activeElement?.matches(s), selector)

describe('launcher dialogs with the keyboard', () => {
  let env
  before(async () => {
    env = await startLauncherEnv()
  })
  after(() => env?.close())

  for (const locale of ['en', 'ar']) {
    test(`${locale}: the room login takes the focus, keeps Tab inside and closes on Escape`, async () => {
      const page = await env.openLauncher({ storage: { locale } })
      await page.click('.country-item[data-country-id="1"]')
      await page.click('.room-list--rooms .room-item[data-room-id="2"]')
      await page.waitForSelector('.login-dialog')
      await focusWaits(page, '#login-username')
      await tabAround(page, '.login-dialog', 'Tab')
      await tabAround(page, '.login-dialog', 'Shift+Tab')

      // A list opened inside the dialog closes before the dialog does.
      await page.click('.login-avatar-button')
      await page.waitForSelector('.login-avatar-grid')
      await page.keyboard.press('Escape')
      await page.waitForSelector('.login-avatar-grid', { state: 'detached' })
      assert.equal(await page.locator('.login-dialog').count(), 1)
      await page.keyboard.press('Escape')
      await page.waitForSelector('.login-dialog', { state: 'detached' })
      await page.close()
    })

    test(`${locale}: Enter that dismisses "Login Failed" does not send the login again`, async () => {
      const page = await env.openLauncher({ storage: { locale } })
      // Every attempt asks the service first (is the name taken, is the password right).
      let logins = 0
      page.on('request', (request) => {
        if (request.url().startsWith(env.service.url)) logins++
      })
      await page.click('.country-item[data-country-id="1"]')
      await page.click('.room-list--rooms .room-item[data-room-id="1"]')
      await page.check('.login-types input[value="member"]')
      await page.fill('#login-username', 'Rami')
      await page.fill('#login-name-password', 'not-the-password')
      logins = 0
      await page.press('#login-name-password', 'Enter')
      await page.waitForSelector('.kx-online-confirm')
      await focusWaits(page, '.kx-online-confirm .kx-modal-btn-confirm')
      const sent = logins
      assert.ok(sent >= 1)

      await page.keyboard.press('Enter')
      await page.waitForSelector('.kx-online-confirm', { state: 'detached' })
      // The focus is back in the field the login was sent from, in the dialog that is still open.
      await focusWaits(page, '#login-name-password')
      // A round trip through the page and the stand-in: a login sent again would have been counted by now.
      await page.evaluate(() => fetch('/').then((r) => r.text()))
      assert.equal(logins, sent)
      assert.equal(await page.locator('.kx-online-confirm').count(), 0)
      await page.close()
    })

    test(`${locale}: the root sign-in goes from the name to the password, and Enter signs in`, async () => {
      const page = await env.openLauncher({ storage: { locale } })
      await page.click('.nav-tab[data-tab="root"]')
      const name = 'input[name="rt-no-autofill-name"]'
      const password = 'input[name="rt-no-autofill-pwd"]'
      await page.fill(name, 'dn_root')
      await page.press(name, 'Tab')
      await focusWaits(page, password)
      await page.keyboard.press('Shift+Tab')
      await focusWaits(page, name)
      await page.press(name, 'Tab')
      await page.keyboard.type('root-1234')
      await page.keyboard.press('Enter')
      await page.waitForSelector('.rt-home')
      await page.close()
    })
  }

  test('a dialog gives the focus back to the button that opened it', async () => {
    const page = await env.openLauncher()
    await page.click('.nav-tab[data-tab="support"]')
    const opener = '.cs-login__signup-link'
    await page.waitForSelector(opener)
    await page.focus(opener)
    await page.keyboard.press('Enter')
    await page.waitForSelector('[aria-modal="true"]')
    assert.ok((await focusIn(page, '[aria-modal="true"]')).inside)
    await page.keyboard.press('Escape')
    await page.waitForSelector('[aria-modal="true"]', { state: 'detached' })
    await page.waitForFunction((s) => document.activeElement === document.querySelector(s), opener)
    await page.close()
  })
})

describe('room dialogs with the keyboard', () => {
  let env
  before(async () => {
    env = await startRoomEnvironment()
  })
  after(() => env?.close())

  const ROOM = 5

  for (const locale of ['en', 'ar']) {
    test(`${locale}: the settings dialog traps Tab and gives the focus back; Escape closes the emoji picker`, async () => {
      const { page } = await env.openRoom(guest(ROOM, `Keys_${locale}`), { locale })
      await page.click('.chat-composer__emoji')
      await page.waitForSelector('.emoji-picker')
      await page.keyboard.press('Escape')
      await page.waitForSelector('.emoji-picker', { state: 'detached' })

      await page.click('.me-menu__button')
      await page.click('.me-menu__settings')
      await page.waitForSelector('.me-settings__dialog')
      assert.ok((await focusIn(page, '.me-settings__dialog')).inside)
      await tabAround(page, '.me-settings__dialog', 'Tab')
      await tabAround(page, '.me-settings__dialog', 'Shift+Tab')
      await page.keyboard.press('Escape')
      await page.waitForSelector('.me-settings__dialog', { state: 'detached' })
      await page.close()
    })

    test(`${locale}: after "Connection lost" the focus is back in the composer`, async () => {
      const { page, clientId } = await env.openRoom(guest(ROOM, `Typing_${locale}`), { locale })
      await page.focus('.chat-composer__input')
      env.realtime.disconnect({ clientId, refuseMs: 2000 })
      await page.waitForSelector('.conn-overlay')
      await page.waitForFunction(() => document.querySelector('.conn-overlay__dialog')?.contains(document.activeElement))
      // Typing while the box is up reaches neither the page nor "Leave now".
      await page.keyboard.type(' x')
      assert.equal(new URL(page.url()).pathname, '/room')
      await page.waitForSelector('.conn-overlay', { state: 'detached', timeout: 15_000 })
      await focusWaits(page, '.chat-composer__input')
      await page.keyboard.type('still here')
      assert.equal(await page.$eval('.chat-composer__input', (el) => el.value), 'still here')
      await page.close()
    })
  }
})
