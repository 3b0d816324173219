// The room management panel in the room window, as the room's owner uses it with others in the room: adding an
// admin within the limits, changing and deleting it while its holder is in the room, recolouring the room for
// everyone, clearing the login history, banning a device from its login row and lifting the ban again.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { dismissNotice } from './alerts.mjs'
import { guest, roomPath, startRoomEnvironment } from './room-harness.mjs'

const ROOM = 1 // Damascus Nights: owner Abu Fares; two masters already, so the masters limit of 1 is full

let env
before(async () => {
  env = await startRoomEnvironment()
})
after(() => env?.close())
afterEach(() => env.reset())

const tab = (page, name) => page.locator(`.rmp-sidebar__item--${name}`).click()
const accountRow = (page, name) => page.locator(`.rmp-accounts__row[data-account="${name}"]`)
const confirm = (page) => page.locator('.confirm-dialog .moderation-dialog__action').click()

describe('the management panel in the room window', () => {
  test('an owner manages an admin, recolours the room, clears the history and bans a device from it', async () => {
    const owner = await env.openRoom({ roomId: ROOM, roomToken: await env.roomToken({ roomId: ROOM, type: 'owner' }), user: { username: 'Abu Fares', avatar: 2, type: 'owner' } })
    const page = owner.page
    const watcher = await env.openRoom(guest(ROOM, 'Zaid'))
    await page.locator('.staff-tool--settings').click()
    assert.equal((await page.locator('.rmp-general__owner').textContent()).trim(), 'Abu Fares')
    await page.locator('.rmp-general__expiry', { hasText: 'days remaining' }).waitFor()

    // Adding: the full masters limit makes both master types unavailable; an admin is added within its limit.
    await tab(page, 'accounts')
    await accountRow(page, 'Karim').waitFor()
    await page.locator('.rmp-accounts .rmp-btn--add').click()
    const options = await page.locator('#account-type option').evaluateAll((list) => list.map((o) => [o.value, o.disabled, o.textContent.trim()]))
    assert.deepEqual(
      options.filter(([, disabled]) => disabled).map(([type, , text]) => [type, text]),
      [
        ['master', 'Master (Limit reached)'],
        ['mastergirl', 'Master (Girl) (Limit reached)'],
      ],
    )
    await page.locator('#account-username').fill('Layal')
    await page.locator('#account-password').fill('layal-pass-1')
    await page.locator('#account-type').selectOption('admin')
    assert.ok(await page.locator('#perm-kickout').isChecked())
    assert.ok(await page.locator('#perm-unban').isDisabled())
    await page.locator('#account-modal .rmp-dialog__confirm').click()
    await page.locator('#account-modal').waitFor({ state: 'detached' })
    await accountRow(page, 'Layal').waitFor()
    const layalAccount = env.service.state.db.roomAccounts.find((a) => a.username === 'Layal')
    assert.equal(layalAccount.type, 'admin')

    // Its holder comes in; changing the account's type tells the holder.
    const layal = await env.openRoom({ roomId: ROOM, roomToken: await env.roomToken({ roomId: ROOM, type: 'admin', accountId: layalAccount.id }), user: { username: 'Layal', avatar: 3, type: 'admin' } })
    await accountRow(page, 'Layal').click()
    await page.locator('.rmp-accounts .rmp-btn--edit').click()
    assert.equal(await page.locator('#account-username').inputValue(), 'Layal')
    assert.equal(await page.locator('#account-password').inputValue(), '')
    await page.locator('#account-type').selectOption('superadmin')
    await page.locator('#account-modal .rmp-dialog__confirm').click()
    await dismissNotice(layal.page, 'Account updated', /Abu Fares.*changed your rank to Super Admin/)
    await page.locator('.rmp-accounts__row[data-account="Layal"] .rmp-accounts__type', { hasText: 'Super Admin' }).waitFor()

    // Deleting it asks first, and the holder hears of it.
    await accountRow(page, 'Layal').click()
    await page.locator('.rmp-accounts .rmp-btn--delete').click()
    assert.match(await page.locator('.confirm-dialog .moderation-dialog__message').textContent(), /delete the account "\u2068Layal\u2069"\?/)
    await confirm(page)
    await dismissNotice(layal.page, 'Account deleted')
    await accountRow(page, 'Layal').waitFor({ state: 'detached' })

    // The design's colours reach the others in the room at once.
    await tab(page, 'settings')
    await page.locator('input[name="rmp-design-titleBarColor"]').fill('#aa2200')
    await page.locator('.rmp-design .rmp-settings__apply').click()
    await dismissNotice(page, 'Room design saved')
    await watcher.page.waitForFunction(() => getComputedStyle(document.querySelector('.room-view')).getPropertyValue('--room-titlebar-color').trim() === '#aa2200')

    // Clearing the login history, then a visitor's login row bans its device.
    await tab(page, 'logs')
    await page.locator('.rmp-logs__row').first().waitFor()
    await page.locator('.rmp-logs .rmp-list-footer__delete').click()
    await confirm(page)
    await page.locator('.rmp-logs .rmp-history__empty').waitFor()
    assert.equal(env.service.state.db.loginLogs.filter((r) => r.roomId === ROOM).length, 0)

    const visitor = await env.openRoom(guest(ROOM, 'Visitor'))
    await visitor.page.close()
    await tab(page, 'logs')
    const visitorRow = page.locator('.rmp-logs__row', { hasText: 'Visitor' })
    await visitorRow.click({ button: 'right' })
    await page.locator('.rmp-menu__item--ban').click()
    assert.equal(await page.locator('.rmp-ban-dialog__name').textContent(), 'Visitor')
    await page.locator('.rmp-ban-dialog input[value="device"]').check()
    await page.locator('.rmp-ban-dialog .rmp-dialog__confirm').click()
    await dismissNotice(page, 'Banned', /Visitor.*is now banned/)
    const ban = env.service.state.db.bans.at(-1)
    assert.deepEqual([ban.targetUsername, ban.banScope, ban.actorUsername, ban.expiresAt === null], ['Visitor', 'device', 'Abu Fares', false])

    const refused = await env.browser.context.newPage()
    await refused.addInitScript(() => localStorage.setItem('locale', 'en'))
    await refused.goto(`${env.origin}${roomPath(guest(ROOM, 'Visitor'))}`)
    await refused.locator('.join-failed-alert').waitFor()
    assert.equal(await refused.locator('.room-alert__message').textContent(), 'This device is banned from this room.')
    await refused.close()

    // Lifting the ban lets the device in again (the visitor's own place is still kept for its return).
    await tab(page, 'banned')
    const banRow = page.locator('.rmp-banned__row', { hasText: 'Visitor' })
    await banRow.click()
    await page.locator('.rmp-banned .rmp-list-footer__delete').click()
    await dismissNotice(page, 'Unbanned')
    await banRow.waitFor({ state: 'detached' })
    await env.openRoom(guest(ROOM, 'Visitor Two'))
  })
})
