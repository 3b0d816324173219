// The root control panel in a plain browser against the service stand-in, as a new root meets it: the parent
// of Damascus Nights signs in, reads its room's facts, opens the room's management, adds a child root until the
// family is full, kicks a user who is really in the room (a room page opened beside it leaves with the kicked
// alert), bans one at root tier and lifts the ban again; a session the service ended returns to the form; and
// the blocked, device-locked and doubly matched roots are told why they cannot sign in.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { dismissNotice } from './alerts.mjs'
import { startLauncherEnv } from './launcher-env.mjs'
import { guest, roomPath } from './room-harness.mjs'

let env
before(async () => {
  env = await startLauncherEnv()
})
after(() => env?.close())
afterEach(async () => {
  for (const page of env.browser.context.pages()) await page.close()
  await env.control('POST', 'reset')
})

const text = (page, selector) => page.locator(selector).first().evaluate((el) => el.textContent.trim())

async function openRootTab(storage = {}) {
  const page = await env.openLauncher({ storage })
  await page.click('.nav-tab[data-tab="root"]')
  await page.waitForSelector('.rt-login__card, .rt-area')
  return page
}

async function signIn(page, name, password) {
  await page.fill('input[name="rt-no-autofill-name"]', name)
  await page.fill('input[name="rt-no-autofill-pwd"]', password)
  await page.click('.rt-login__submit')
}

const rootTab = (page, id) => page.click(`.root-tab[data-tab="${id}"]`)

describe('the root control panel', () => {
  test('the parent root manages its room, its family and the people in it', async () => {
    // Someone really in the room, in a room page of the same browser.
    const visitor = await env.browser.context.newPage()
    await visitor.addInitScript(() => localStorage.setItem('locale', 'en'))
    await visitor.goto(`${env.origin}${roomPath(guest(1, 'Visitor_kx'))}`)
    await visitor.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0, null, { timeout: 60_000 })

    const page = await openRootTab()
    await signIn(page, 'dn_root', 'root-1234')
    await page.waitForSelector('.rt-home')
    assert.equal(await text(page, '.rt-home__name'), 'dn_root')
    await page.locator('.rt-home__room', { hasText: 'Damascus Nights' }).waitFor()
    assert.equal(await text(page, '[data-fact="owner"] dd'), 'Abu Fares')
    assert.match(await text(page, '[data-fact="root-expiry"] dd'), /^\d{2}\/\d{2}\/\d{4}$/)
    // Six seated people and the visitor.
    await page.locator('[data-fact="online"] dd', { hasText: /^7$/ }).waitFor()
    assert.equal(await page.evaluate(() => localStorage.getItem('rootLoggedIn')), 'true')

    await rootTab(page, 'manage-room')
    await page.locator('.rmp-general__name', { hasText: 'Damascus Nights' }).waitFor()

    // A child root: the family's count moves and the event log records it; the fourth child is one too many.
    await rootTab(page, 'root-account')
    const add = page.locator('.rt-accounts__add')
    await add.locator('.rt-accounts__limit', { hasText: '(2/3)' }).waitFor()
    assert.ok(await page.locator('.rt-accounts__row[data-root="dn_root"] .rt-accounts__edit').isDisabled())
    await add.click()
    await page.fill('#rt-root-form-name', 'dn_night')
    await page.fill('#rt-root-form-password', 'night-1234')
    await page.click('.rt-root-form .kx-modal-btn-confirm')
    await page.locator('.rt-accounts__row[data-root="dn_night"]').waitFor()
    await add.locator('.rt-accounts__limit', { hasText: '(3/3)' }).waitFor()
    await rootTab(page, 'log-history')
    const newest = page.locator('.rt-log__row').first()
    await newest.locator('.rt-log__action', { hasText: 'Added a root' }).waitFor()
    assert.equal(await newest.locator('td').nth(2).textContent(), 'dn_night')
    await rootTab(page, 'root-account')
    await add.click()
    const info = page.locator('.kx-online-confirm')
    assert.equal(await info.locator('.kx-online-confirm__title').textContent(), 'Maximum limit reached')
    assert.equal(await info.locator('.kx-online-confirm__message').textContent(), 'Maximum root limit reached (3)')
    assert.equal(await info.locator('.kx-modal-btn-cancel').count(), 0)
    await info.locator('.kx-modal-btn-confirm').click()

    // The visitor is kicked: its room page leaves with the kicked alert.
    await rootTab(page, 'online-users')
    const visitorRow = page.locator('.rt-online__row[data-user="Visitor_kx"]')
    await visitorRow.waitFor()
    assert.equal(await visitorRow.locator('td').nth(1).textContent(), 'Guest')
    await visitorRow.locator('.rt-online__kick').click()
    assert.equal(await info.locator('.kx-online-confirm__message').textContent(), 'Kick \u2068Visitor_kx\u2069 from the room?')
    await info.locator('.kx-modal-btn-confirm').click()
    await dismissNotice(page, 'Kicked', /Visitor_kx.* has been removed from the room\./)
    await visitor.locator('.kicked-alert').waitFor()
    await visitorRow.waitFor({ state: 'detached' })

    // A root-tier ban, found under the banned users and lifted again.
    const rayyan = page.locator('.rt-online__row[data-user="Rayyan"]')
    await rayyan.locator('.rt-online__ban').click()
    assert.equal(await page.inputValue('.rt-ban-dialog__target'), 'Rayyan')
    await page.selectOption('.rt-ban-dialog__duration', '1h')
    await page.check('.rt-ban-dialog__root-tier')
    await page.click('.rt-ban-dialog .kx-modal-btn-confirm')
    await dismissNotice(page, 'Banned', /Rayyan.* has been banned \(ip • root tier\)\.$/)
    const banned = (await env.control('GET', 'state/bans')).find((b) => b.targetUsername === 'Rayyan')
    assert.deepEqual([banned.creatorRootId, banned.actorUsername, banned.banScope], [1, 'dn_root', 'ip'])
    await rootTab(page, 'banned-users')
    const rayyanBan = page.locator('.rt-banned__row[data-ban="Rayyan"]')
    await rayyanBan.waitFor()
    assert.match(await rayyanBan.locator('.rt-banned__remain').textContent(), /^(59 min|1 hour)$/)
    // The seeded device ban shows the start of the device id.
    assert.equal(await text(page, '.rt-banned__row[data-ban="Ghost"] .rt-banned__address'), 'fp-ghost-0000000')
    await rayyanBan.locator('.rt-banned__unban').click()
    await info.locator('.kx-modal-btn-confirm').click()
    await dismissNotice(page, 'Unbanned')
    await rayyanBan.waitFor({ state: 'detached' })

    // The service ends the session: the next start finds it dead and shows the form, keeping the name.
    await env.control('POST', 'scripts', { method: 'POST', path: '/api/roots/*/heartbeat', status: 200, body: { alive: false } })
    await page.reload()
    await page.click('.nav-tab[data-tab="root"]')
    await page.waitForSelector('.rt-login__card')
    assert.equal(await page.inputValue('input[name="rt-no-autofill-name"]'), 'dn_root')
    assert.deepEqual(await page.evaluate(() => [localStorage.getItem('rootLoggedIn'), localStorage.getItem('rootSessionToken'), localStorage.getItem('rootId')]), [null, null, '1'])
  })

  test('refused roots are told why; a child is signed out when its parent is blocked', async () => {
    const page = await openRootTab()
    for (const [name, password, error] of [
      ['jl_root', 'blocked-1234', 'Login to this account is blocked. Contact the room owner.'],
      ['nb_root', 'nb-1234', 'This name is locked to a different device.'],
      ['twin', 'twin-1234', /^Your name \+ password matches more than one control panel\./],
      ['cairo_root', 'cairo-1234', 'Your account does not have control panel access.'],
      ['dn_root', 'wrong', 'Invalid root name or password.'],
    ]) {
      await signIn(page, name, password)
      const line = page.locator('.rt-login__error')
      await line.waitFor()
      if (typeof error === 'string') assert.equal((await line.textContent()).trim(), error)
      else assert.match((await line.textContent()).trim(), error)
      // Typing clears the line.
      await page.fill('input[name="rt-no-autofill-pwd"]', '')
      await line.waitFor({ state: 'detached' })
    }

    await signIn(page, 'dn_helper', 'helper-1234')
    await page.waitForSelector('.rt-home')
    await page.locator('.rt-accounts__add, .root-tab[data-tab="root-account"]').first().waitFor()
    await env.control('PATCH', 'state/roots/1', { blockLogin: true })
    await rootTab(page, 'root-account')
    await dismissNotice(page, 'Error', /^Login to this account is blocked\. Contact the room owner\.$/)
    await page.waitForSelector('.rt-login__card')
  })
})
