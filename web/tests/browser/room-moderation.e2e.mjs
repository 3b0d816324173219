// Moderation as room staff and members meet it: the owner, an admin and a member of one room of the stand-in,
// each on a room page of its own. The admin mutes the member's text, the owner kicks and then bans the member,
// an admin's warning reaches only its target, and in a gated room the owner admits an entrant.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, startRoomEnvironment } from './room-harness.mjs'
import { recordSounds } from './soundLog.mjs'

const ROOM = 1 // Damascus Nights: owner Abu Fares, admin Hala (account 2), member Rami (account 1)
const GATED_ROOM = 16 // Quiet Corner: entries wait for staff

let env
before(async () => {
  env = await startRoomEnvironment()
  // Every page counts the sounds it starts, by file.
  await env.browser.context.addInitScript(recordSounds)
})
after(() => env?.close())
afterEach(() => env.reset())

/** A room token for a seeded identity, from the stand-in's control interface. */
async function roomToken(identity) {
  const response = await fetch(`${env.service.url}/__control/tokens`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
    body: JSON.stringify({ kind: 'room', ...identity }),
  })
  return (await response.json()).token
}

async function signedIn(roomId, type, accountId, username) {
  const token = await roomToken({ roomId, type, ...(accountId ? { accountId } : {}) })
  return env.openRoom({ roomId, roomToken: token, user: { username, avatar: 2, type } })
}

const row = (page, name) => page.locator('.user-item', { has: page.locator('.user-item__name', { hasText: new RegExp(`^${name}$`) }) })

async function openSubmenu(page, name) {
  await row(page, name).click({ button: 'right' })
  await page.locator('.user-menu__item--parent').hover()
  return page.locator('.admin-submenu__item')
}

const submenuItems = async (page, name) => (await openSubmenu(page, name)).evaluateAll((items) => items.map((i) => i.dataset.item))

async function closeMenus(page) {
  await page.locator('.room-titlebar').click({ position: { x: 200, y: 10 } })
}

const waitForNotice = (page, text) =>
  page.waitForFunction((t) => [...document.querySelectorAll('.system-notification')].some((n) => n.textContent.includes(t)), text)

describe('moderation in a room of three', () => {
  test('a mute, the owner out of reach, a kick and a device ban, a warning to one member', async () => {
    const owner = await signedIn(ROOM, 'owner', null, 'Abu Fares')
    const admin = await signedIn(ROOM, 'admin', 2, 'Hala')
    const member = await signedIn(ROOM, 'member', 1, 'Rami')
    await owner.page.waitForFunction(() => [...document.querySelectorAll('.user-item__name')].some((n) => n.textContent === 'Rami'))
    await admin.page.waitForFunction(() => [...document.querySelectorAll('.user-item__name')].some((n) => n.textContent === 'Rami'))

    // A plain member has no staff tools; staff do, the call among them.
    assert.equal(await member.page.locator('.staff-tools').count(), 0)
    assert.equal(await admin.page.locator('.staff-tool').count(), 7)

    // The admin mutes the member's text for the dialog's first duration.
    const items = await openSubmenu(admin.page, 'Rami')
    await items.filter({ hasText: 'Mute' }).first().click()
    for (const channel of ['private', 'voice', 'webcam']) await admin.page.locator(`.mute-dialog input[name="mute-${channel}"]`).uncheck()
    await admin.page.locator('.mute-dialog .moderation-dialog__action').click()
    await admin.page.locator('.mute-dialog').waitFor({ state: 'detached' })
    for (const page of [owner.page, admin.page, member.page]) await waitForNotice(page, 'Hala muted Rami (text) for 15 minutes')
    const field = member.page.locator('.chat-composer__input')
    await member.page.waitForFunction(() => document.querySelector('.chat-composer__input')?.disabled)
    assert.equal(await field.getAttribute('placeholder'), 'You are muted from the chat')
    // The member list takes its newest rows once per frame: wait for the muted mark rather than read it at once.
    await row(owner.page, 'Rami').locator('.user-item__slot--text').first().waitFor()

    // Nothing is offered against the owner: no removal in the submenu, and the tools say the rank is too low.
    assert.deepEqual(await submenuItems(admin.page, 'Abu Fares'), ['clearTextChat', 'sendVote', 'getUserInfo', 'broadcastMessage'])
    await closeMenus(admin.page)
    await row(admin.page, 'Abu Fares').click()
    assert.equal(await admin.page.locator('.staff-tool--kick').getAttribute('title'), 'You cannot kick a Room Owner')
    assert.ok(await admin.page.locator('.staff-tool--kick').isDisabled())

    // A warning reaches its target only, with the mention sound.
    await (await openSubmenu(admin.page, 'Rami')).filter({ hasText: 'Send warning' }).click()
    await admin.page.locator('.warning-dialog__text').fill('  Please keep to the rules.  ')
    await admin.page.locator('.warning-dialog .moderation-dialog__action').click()
    await member.page.locator('.received-warning').waitFor()
    assert.equal(await member.page.locator('.received-warning__text').textContent(), 'Please keep to the rules.')
    assert.match(await member.page.locator('.received-warning .moderation-dialog__heading').textContent(), /Warning from .?Hala.?$/)
    await member.page.waitForFunction(() => window.__sounds.includes('/sounds/mention.mp3'))
    assert.equal(await owner.page.locator('.received-warning').count(), 0)
    await member.page.locator('.received-warning__ok').click()

    // The owner kicks the member: its page shows who did it and leaves the room.
    await row(owner.page, 'Rami').click()
    await owner.page.locator('.staff-tool--kick').click()
    await owner.page.locator('.confirm-dialog .moderation-dialog__action').click()
    await member.page.locator('.kicked-alert').waitFor()
    assert.equal(await member.page.locator('.room-alert__actor').textContent(), 'Abu Fares')
    await member.page.locator('.room-alert__button').click()
    await member.page.waitForURL((url) => url.pathname === '/')
    await waitForNotice(owner.page, 'Rami was kicked by Abu Fares')

    // Back in, then banned by device: the next entry is refused.
    const again = await signedIn(ROOM, 'member', 1, 'Rami')
    await owner.page.waitForFunction(() => [...document.querySelectorAll('.user-item__name')].some((n) => n.textContent === 'Rami'))
    await row(owner.page, 'Rami').click()
    await owner.page.locator('.staff-tool--ban').click()
    await owner.page.locator('.ban-dialog input[value="device"]').check()
    assert.equal(await owner.page.locator('.ban-dialog__root').count(), 0)
    await owner.page.locator('.ban-dialog .moderation-dialog__action').click()
    await again.page.locator('.banned-alert').waitFor()
    const ban = env.service.state.db.bans.at(-1)
    assert.deepEqual([ban.targetUsername, ban.banScope, ban.actorUsername, ban.creatorRootId], ['Rami', 'device', 'Abu Fares', null])
    assert.ok(ban.targetFingerprint)

    const refused = await env.browser.context.newPage()
    await refused.addInitScript(() => localStorage.setItem('locale', 'en'))
    const { roomPath } = await import('./room-harness.mjs')
    await refused.goto(`${env.origin}${roomPath({ roomId: ROOM, roomToken: await roomToken({ roomId: ROOM, type: 'member', accountId: 1 }), user: { username: 'Rami', avatar: 2, type: 'member' } })}`)
    await refused.locator('.join-failed-alert').waitFor()
    assert.equal(await refused.locator('.room-alert__message').textContent(), 'This device is banned from this room.')

    const reports = env.service.state.db.adminReports.slice(0, 4).map((r) => `${r.admin_username} ${r.action_type} ${r.target_username}`)
    assert.deepEqual(reports, ['Abu Fares ban Rami', 'Abu Fares kick Rami', 'Hala warning Rami', 'Hala mute Rami'])
  })

  test('in a gated room the owner admits an entrant from the join-request card', async () => {
    const owner = await signedIn(GATED_ROOM, 'owner', null, 'Samia')
    const entering = env.openRoom(guest(GATED_ROOM, 'Nadia'))
    await owner.page.locator('.gate-card').waitFor()
    assert.equal(await owner.page.locator('.gate-card__name').textContent(), 'Nadia')
    await owner.page.locator('.gate-card__accept').click()
    assert.equal(await owner.page.locator('.gate-card').count(), 0)
    const entrant = await entering
    await entrant.page.waitForFunction(() => document.querySelector('.user-item.current-user .user-item__name')?.textContent === 'Nadia')
    await owner.page.waitForFunction(() => [...document.querySelectorAll('.user-item__name')].some((n) => n.textContent === 'Nadia'))
  })
})
