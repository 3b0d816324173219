// The room management panel as the launcher's root panel shows it (a fixture page mounts it for the seeded
// parent root of Damascus Nights until the root panel does): facts, an account added and deleted in the root's
// name, settings that could not be read cannot be applied until they are read again, a ban from a login row,
// and a country ban added and lifted.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { dismissNotice } from './alerts.mjs'
import { startLauncherEnv } from './launcher-env.mjs'

let env
before(async () => {
  env = await startLauncherEnv()
})
after(() => env?.close())
afterEach(async () => {
  for (const page of env.browser.context.pages()) await page.close()
  await env.control('POST', 'reset')
})

/** The panel for Damascus Nights, signed in as its parent root dn_root. */
async function openPanel({ locale = 'en' } = {}) {
  const { token } = await env.control('POST', 'tokens', { kind: 'rootSession', rootId: 1 })
  const page = await env.browser.context.newPage()
  await page.addInitScript(
    ([t, l]) => {
      localStorage.setItem('rootSessionToken', t)
      localStorage.setItem('locale', l)
    },
    [token, locale],
  )
  await page.goto(`${env.origin}/tests/browser/fixtures/manage-panel.html?room=${encodeURIComponent('Damascus Nights')}&actor=dn_root`)
  await page.waitForFunction(() => document.body.dataset.ready === '1')
  await page.locator('.rmp-general__name', { hasText: 'Damascus Nights' }).waitFor()
  return page
}

const tab = (page, name) => page.locator(`.rmp-sidebar__item--${name}`).click()
const lastRequest = async (method, path) => (await env.control('GET', `requests?method=${method}&path=${encodeURIComponent(path)}`)).requests.at(-1)

describe('the management panel in the launcher', () => {
  test('a root adds and deletes an account, applies settings it could read, and bans from the lists', async () => {
    await env.control('POST', 'scripts', { method: 'GET', path: '/api/rooms/1/webcam', status: 500, body: { code: 'BOOM', message: 'down' }, times: 1 })
    const page = await openPanel()
    assert.equal((await page.locator('.rmp-general__owner').textContent()).trim(), 'Abu Fares')
    assert.match(await page.locator('.rmp-general__expiry').textContent(), /^\d{2}\/\d{2}\/\d{4}$/)

    // An account in the root's name; the user name stays as it is when editing.
    await tab(page, 'accounts')
    await page.locator('.rmp-accounts__row[data-account="Hala"]').waitFor()
    await page.locator('.rmp-accounts .rmp-btn--add').click()
    await page.locator('#rmp-account-username').fill('Salma')
    await page.locator('#rmp-account-password').fill('salma-pass-1')
    await page.locator('#account-modal .rmp-dialog__confirm').click()
    await dismissNotice(page, 'Account added', /Salma.*has been created/)
    const created = await lastRequest('POST', '/api/roomAccounts')
    assert.deepEqual([created.body.ownerName, created.body.type, Object.keys(created.body.permissions).length], ['dn_root', 'member', 16])
    const row = page.locator('.rmp-accounts__row[data-account="Salma"]')
    await row.click()
    await page.locator('.rmp-accounts .rmp-btn--edit').click()
    assert.ok(await page.locator('#rmp-account-username').isDisabled())
    await page.locator('#account-modal .rmp-dialog__close').click()
    await page.locator('.rmp-accounts .rmp-btn--delete').click()
    const confirm = page.locator('.kx-online-confirm')
    assert.equal(await confirm.locator('.kx-modal-title-icon').textContent(), '⚠')
    assert.match(await confirm.locator('.kx-online-confirm__message').textContent(), /delete account "\u2068Salma\u2069"\?/)
    await confirm.locator('.kx-modal-btn-confirm').click()
    await dismissNotice(page, 'Account removed')
    await row.waitFor({ state: 'detached' })
    const removed = (await env.control('GET', 'requests?method=DELETE&pathPrefix=/api/roomAccounts/')).requests.at(-1)
    assert.equal(removed.body.ownerName, 'dn_root')

    // A section that could not be read cannot be applied until it is read again.
    await tab(page, 'settings')
    await page.locator('.rmp-subtab--webcam').click()
    assert.ok(await page.locator('.rmp-webcam .rmp-settings__apply').isDisabled())
    await page.locator('.rmp-settings__reload').click()
    await page.locator('.rmp-settings__unavailable').waitFor({ state: 'detached' })
    await page.locator('.rmp-subtab--voice').click()
    await page.locator('select[name="rmp-voice-duplex"]').selectOption('3')
    await page.locator('input[name="rmp-voice-durationGuest"]').fill('')
    await page.locator('.rmp-voice .rmp-settings__apply').click()
    await dismissNotice(page, 'Voice settings saved')
    const voice = await lastRequest('PUT', '/api/rooms/1/voice')
    assert.deepEqual([voice.body.maxDuplexSpeakers, voice.body.durationGuest, voice.body.actorUsername], [3, 0, 'dn_root'])

    // A ban from a login row, found again under the banned addresses.
    await tab(page, 'logs')
    const logRow = page.locator('.rmp-logs__row').nth(1)
    assert.equal((await logRow.locator('td').first().textContent()).trim(), 'Hala')
    await logRow.click({ button: 'right' })
    assert.equal(await page.locator('.rmp-logs__row.selected').count(), 1)
    await page.locator('.rmp-menu__item--ban').click()
    assert.equal((await page.locator('.rmp-ban-dialog .kx-modal-title').textContent()).trim(), 'Ban User')
    await page.locator('.rmp-ban-dialog__duration').selectOption('1h')
    await page.locator('.rmp-ban-dialog .rmp-dialog__confirm').click()
    await dismissNotice(page, 'Banned')
    assert.equal(await page.locator('.rmp-logs__row.selected').count(), 0)
    await tab(page, 'banned')
    await page.locator('.rmp-subtab--ips').click()
    await page.locator('.rmp-banned__row', { hasText: 'Hala' }).locator('.rmp-banned__remain', { hasText: /^59 min|1 hour$/ }).waitFor()

    // A country ban stores the flagged name and is lifted by its id.
    await page.locator('.rmp-subtab--countries').click()
    await page.locator('.rmp-banned__country-choice').selectOption('JO')
    await page.locator('.rmp-banned__add').click()
    await dismissNotice(page, 'Country banned', /Jordan 🇯🇴.*can no longer join/)
    const jordan = page.locator('.rmp-banned__row', { hasText: 'Jordan 🇯🇴' })
    await jordan.click()
    await page.locator('.rmp-banned .rmp-list-footer__delete').click()
    await dismissNotice(page, 'Unbanned')
    await jordan.waitFor({ state: 'detached' })
    const lifted = await env.control('GET', 'requests?method=DELETE&pathPrefix=/api/rooms/1/bans/country/')
    assert.match(lifted.requests.at(-1).path, /\/bans\/country\/\d+$/)
  })
})
