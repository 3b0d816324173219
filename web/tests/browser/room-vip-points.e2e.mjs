// Two registered names in one room of the stand-in, each on a room page of its own, as new users would use
// them: one opens the other's profile, likes it and gives it points; the other edits its own profile and the
// first sees the change live. Tokens come from the stand-in's control interface, as the room login would
// hand them over.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { controlClient } from './devServer.mjs'
import { startRoomEnvironment } from './room-harness.mjs'

const ROOM = 3
const NORA = { vipId: 1, name: 'Nora', owner: 1 }
const ZAIN = { vipId: 3, name: 'Zain', owner: 2 }

let env
let control
before(async () => {
  env = await startRoomEnvironment()
  control = controlClient(env.service.url)
})
after(() => env?.close())
afterEach(() => env.reset())

/** The payload the launcher's registered-name login hands a room window. */
async function vipPayload({ vipId, name }) {
  const token = (body) => control('POST', 'tokens', body).then((answer) => answer.token)
  return {
    roomId: ROOM,
    vipToken: await token({ kind: 'vip', vipId }),
    roomToken: await token({ kind: 'room', roomId: ROOM, type: 'registered', vipId, username: name }),
    user: { username: name, avatar: 1, type: 'registered' },
  }
}

async function twoVips() {
  const [nora, zain] = await Promise.all([vipPayload(NORA), vipPayload(ZAIN)].map(async (payload) => env.openRoom(await payload)))
  await nora.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
  return { nora, zain }
}

const state = (path) => control('GET', `state/${path}`)
const untilState = async (path, check) => {
  for (let i = 0; i < 100; i++) {
    const value = await state(path)
    if (check(value)) return value
    await new Promise((resolve) => setTimeout(resolve, 50))
  }
  assert.fail(`state/${path} never reached the expected value`)
}

/** The member menu of a row, and one of its items. */
async function menuItem(page, member, item) {
  await page.locator('.user-item', { hasText: member }).click({ button: 'right' })
  await page.locator('.user-menu .user-menu__item', { hasText: item }).click()
}

const plain = (text) => text.replace(/[\u2068\u2069]/g, '')
const waitForNotice = (page, text) =>
  page.waitForFunction((t) => [...document.querySelectorAll('.room-chat .notice-content')].some((n) => n.textContent.includes(t)), text)

/** The notice on screen: its heading and message, once it is dismissed. */
async function takeAlert(page) {
  const alert = page.locator('.kx-dialog--alert')
  await alert.waitFor()
  const seen = [await alert.locator('.kx-dialog__heading').textContent(), plain((await alert.locator('.kx-dialog__message').textContent()) ?? '')]
  await alert.locator('.kx-dialog__buttons button').click()
  return seen
}

describe('VIP profiles and points between two registered names', () => {
  test('a view, one like and a gift reach the other VIP; its own profile change shows live', async () => {
    const { nora, zain } = await twoVips()
    const viewsBefore = (await state(`vipProfiles/${ZAIN.vipId}`)).views

    await menuItem(nora.page, 'Zain', 'View profile')
    await nora.page.locator('.vip-profile__name', { hasText: 'Zain' }).waitFor()
    await waitForNotice(zain.page, 'Nora viewed your profile')
    await untilState(`vipProfiles/${ZAIN.vipId}`, (v) => v.views === viewsBefore + 1)
    await nora.page.locator('.vip-profile__gifter').first().waitFor()

    const like = nora.page.locator('.vip-profile__like')
    await like.click()
    await nora.page.waitForFunction(() => document.querySelector('.vip-profile__like')?.disabled)
    await like.click({ force: true })
    await waitForNotice(zain.page, 'Nora liked your profile')
    assert.equal((await like.textContent()).trim(), '❤️')
    assert.equal(await nora.page.locator('.vip-profile__stat--likes .vip-profile__stat-value').textContent(), '311')
    assert.equal((await state(`vipProfiles/${ZAIN.vipId}`)).likes, 311)
    assert.equal(env.received(nora.clientId, 'chat:profile-like').length, 1)
    await nora.page.locator('.vip-profile__ok').click()

    const [sender, receiver] = await Promise.all([state(`customers/${NORA.owner}`), state(`customers/${ZAIN.owner}`)])
    await menuItem(nora.page, 'Zain', 'Send points')
    await nora.page.locator('.send-points__available .points-row__value', { hasText: '1,800' }).waitFor()
    assert.equal(await nora.page.locator('.send-points__total .points-row__value').textContent(), '5,200')
    await nora.page.locator('.send-points__amount input').pressSequentially('5x0')
    await nora.page.locator('.send-points__note textarea').fill('For the song')
    await nora.page.locator('.send-points__send').click()
    assert.deepEqual(await takeAlert(nora.page), ['Points sent', 'You sent 50 points to Zain.'])
    assert.deepEqual(await takeAlert(zain.page), ['Points received', '50 points from Nora: "For the song"'])
    assert.equal((await state(`customers/${NORA.owner}`)).points, sender.points - 50)
    assert.equal((await state(`customers/${ZAIN.owner}`)).points, receiver.points + 50)
    await nora.page.locator('.points-transfer-banner').waitFor()

    await zain.page.locator('.me-menu__button').click()
    await zain.page.locator('.me-menu .room-dropdown__item', { hasText: 'My profile' }).click()
    await zain.page.locator('.vip-profile__tab--info').click()
    await zain.page.locator('[data-row="about"] textarea').fill('Live from Aleppo')
    await zain.page.locator('[data-row="bio"] textarea').fill('Thanks, Nora!')
    await zain.page.locator('.room-profile__save').click()
    assert.deepEqual(await takeAlert(zain.page), ['Profile updated', 'Your information has been saved.'])
    await nora.page.locator('.user-item', { hasText: 'Zain' }).locator('.user-item__bio-text', { hasText: 'Live from Aleppo' }).waitFor()
    assert.deepEqual(env.received(zain.clientId, 'chat:vip-profile-update').map((e) => e.payload), [{ about: 'Live from Aleppo', bio: 'Thanks, Nora!' }])
    const stored = await state(`vipProfiles/${ZAIN.vipId}`)
    assert.deepEqual([stored.about, stored.bio], ['Live from Aleppo', 'Thanks, Nora!'])
  })

  test('buying points from the send dialog charges once, however often Purchase is pressed', async () => {
    const { nora } = await twoVips()
    await control('POST', 'scripts', { method: 'POST', path: '/api/points/recharge', delayMs: 400, times: 1 })
    await menuItem(nora.page, 'Zain', 'Send points')
    await nora.page.locator('.send-points__total .points-row__value', { hasText: '5,200' }).waitFor()
    await nora.page.locator('.send-points__buy').click()
    await nora.page.locator('.buy-points__purchase').waitFor()
    // Purchase, Enter in the amount field and Purchase again, before the page has even redrawn.
    await nora.page.evaluate(() => {
      const purchase = document.querySelector('.buy-points__purchase')
      purchase.click()
      document.querySelector('.buy-points__amount input').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))
      purchase.click()
    })
    assert.deepEqual(await takeAlert(nora.page), ['Points bought', '100 points added to your balance.'])
    await nora.page.locator('.send-points__total .points-row__value', { hasText: '5,300' }).waitFor()
    const { requests } = await control('GET', 'requests?method=POST&path=/api/points/recharge')
    assert.equal(requests.length, 1)
    assert.equal(requests[0].headers.authorization?.startsWith('Bearer '), true)
    assert.equal((await state(`customers/${NORA.owner}`)).points, 5300)
  })
})
