// The room login in a plain browser against the service stand-in: outside the desktop host the launcher joins
// through the room session store in its own window and routes to "/room".
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { io } from 'socket.io-client'
import { startLauncherEnv } from './launcher-env.mjs'
import { until } from './pageWaits.mjs'

let env, page
before(async () => {
  env = await startLauncherEnv()
})
after(() => env?.close())
beforeEach(async () => {
  await page?.close()
  page = null
  await env.control('POST', 'reset')
  env.realtime.reset()
})

/** Opens the login dialog for a room of a country and fills it in. */
async function fillLogin(p, { countryId, roomId, type = 'guest', username, namePassword, roomPassword, avatar }) {
  await p.click(`.country-item[data-country-id="${countryId}"]`)
  await p.click(`.room-list--rooms .room-item[data-room-id="${roomId}"]`)
  await p.waitForSelector('.login-dialog')
  await p.check(`.login-types input[value="${type}"]`)
  await p.fill('#login-username', username)
  if (namePassword !== undefined) await p.fill('#login-name-password', namePassword)
  if (roomPassword !== undefined) await p.fill('#login-room-password', roomPassword)
  if (avatar !== undefined) {
    await p.click('.login-avatar-button')
    await p.click(`.login-avatar-grid__item:nth-child(${avatar + 1})`)
  }
}

const membersOf = (roomId) =>
  env.realtime
    .snapshot()
    .rooms.find((r) => r.id === roomId)
    ?.members.map(({ username, type }) => ({ username, type })) ?? []

/** The room page's own row once the room shows it: the name, and which of the avatar pictures it shows. */
const ownRow = async (p) => {
  const row = p.locator('.user-item.current-user')
  await row.waitFor()
  const picture = await row.locator('.user-item__avatar').getAttribute('src')
  return { name: await row.locator('.user-item__name').textContent(), picture: Number(picture.match(/avatar-(\d+)/)?.[1]) }
}

const loginFailure = async (p) => {
  await p.waitForSelector('.kx-online-confirm')
  return p.$eval('.kx-online-confirm', (el) => ({
    title: el.querySelector('.kx-online-confirm__title').textContent,
    message: el.querySelector('.kx-online-confirm__message').textContent,
    buttons: [...el.querySelectorAll('.kx-modal-btn')].map((b) => b.textContent.trim()),
  }))
}

describe('joining in a plain browser', () => {
  test('a guest joins the room through the store and the page routes to /room', async () => {
    page = await env.openLauncher()
    await fillLogin(page, { countryId: 1, roomId: 2, username: 'Tester', avatar: 4 })
    await Promise.all([page.waitForURL('**/room'), page.click('.login-button--login')])
    // The picture picked in the grid (its fifth, picture 4) is the one the room shows.
    assert.deepEqual(await ownRow(page), { name: 'Tester', picture: 4 })
    assert.deepEqual(membersOf(2), [{ username: 'Tester', type: 'guest' }])
  })

  test('a room account logs in on the member tab and joins with the room token of its login', async () => {
    page = await env.openLauncher()
    await fillLogin(page, { countryId: 1, roomId: 1, type: 'member', username: 'Rami', namePassword: 'rami-1234' })
    await Promise.all([page.waitForURL('**/room'), page.click('.login-button--login')])
    assert.equal((await ownRow(page)).name, 'Rami')
    assert.ok(await page.evaluate(() => localStorage.getItem('roomAuthToken')))
    assert.deepEqual(
      membersOf(1).filter((m) => m.username === 'Rami'),
      [{ username: 'Rami', type: 'member' }],
    )
  })

  test('a member-tab name nobody holds enters as a guest', async () => {
    page = await env.openLauncher()
    await fillLogin(page, { countryId: 1, roomId: 2, type: 'member', username: 'Wanderer', namePassword: 'whatever' })
    await Promise.all([page.waitForURL('**/room'), page.click('.login-button--login')])
    assert.deepEqual(membersOf(2), [{ username: 'Wanderer', type: 'guest' }])
  })
})

describe('refusals', () => {
  test("a guest taking the owner's name in other letter case gets the Login Failed dialog; OK closes it", async () => {
    page = await env.openLauncher()
    await fillLogin(page, { countryId: 1, roomId: 1, username: '  abu FARES' })
    await page.click('.login-button--login')
    assert.deepEqual(await loginFailure(page), {
      title: 'Login Failed',
      message: 'This name belongs to the room owner. Please choose another name.',
      buttons: ['OK'],
    })
    await page.click('.kx-online-confirm .kx-modal-btn-confirm')
    await page.waitForSelector('.kx-online-confirm', { state: 'detached' })
    assert.equal(await page.$eval('#login-username', (el) => el.value), '  abu FARES')
  })

  test('a wrong room password of a registered name gets its own text', async () => {
    page = await env.openLauncher()
    await fillLogin(page, {
      countryId: 1,
      roomId: 1,
      type: 'registered',
      username: 'Mira',
      namePassword: 'mira-vip-1',
      roomPassword: 'wrong',
    })
    await page.click('.login-button--login')
    assert.equal(
      (await loginFailure(page)).message,
      'This name has an account in this room. Please enter the correct room password.',
    )
    assert.equal(await page.evaluate(() => localStorage.getItem('roomAuthToken')), null)
  })

  test('a join the service refuses is shown in the Arabic text of its sentence', async () => {
    page = await env.openLauncher({ storage: { locale: 'ar' } })
    // Another member already holds the name in the room: the service refuses the join itself.
    await until(() => env.realtime.snapshot().sockets.length, (n) => n > 0, 'the launcher connection')
    const other = io(`${env.service.url}/v1`, { auth: { clientId: 'other-client', token: null }, transports: ['websocket'] })
    await new Promise((resolve) => other.emit('room:join', { roomId: 2, clientId: 'other-client', user: { username: 'Twin', avatar: 1, type: 'guest' } }, resolve))
    try {
      await fillLogin(page, { countryId: 1, roomId: 2, username: 'twin' })
      await page.click('.login-button--login')
      const failure = await loginFailure(page)
      assert.equal(failure.title, 'فشل تسجيل الدخول')
      assert.equal(failure.message, 'This name is already in use in this room.')
      assert.equal(new URL(page.url()).pathname, '/')
    } finally {
      other.close()
    }
  })
})

describe("the stand-in's seeded logins", () => {
  test('every room login its README lists signs in and finds its name free in the room', async () => {
    const roomAccount = (username, password) => ['/roomAccount/authenticate-member', { roomName: 'Damascus Nights', username, password, deviceFingerprint: null }]
    const logins = [
      ...['Rami', 'Hala', 'Omar', 'Karim', 'Nour', 'Salim'].map((name) => roomAccount(name, `${name.toLowerCase()}-1234`)),
      roomAccount('Mira', 'mira-room-1'),
      ['/room/authenticate-owner', { roomName: 'Damascus Nights', username: 'Abu Fares', password: 'fares-1234' }],
      ['/room/authenticate-owner', { roomName: 'Jasmine Lounge', username: 'Layla', password: 'layla-1234' }],
      ...[['dn_root', 'root-1234'], ['dn_helper', 'helper-1234'], ['dn_watch', 'watch-1234']].map(([username, password]) => [
        '/roots/authenticate-for-room',
        { roomName: 'Damascus Nights', username, password, deviceFingerprint: '' },
      ]),
      ['/vip-profiles/authenticate-for-room', { roomName: 'Damascus Nights', vipName: 'Nora', vipPassword: 'nora-vip-1', roomPassword: '' }],
      ['/vip-profiles/authenticate-for-room', { roomName: 'Damascus Nights', vipName: 'Mira', vipPassword: 'mira-vip-1', roomPassword: 'mira-room-1' }],
    ]
    const lobby = io(`${env.service.url}/v1`, { auth: { clientId: 'readme-lobby', token: null }, transports: ['websocket'] })
    try {
      const refused = []
      for (const [path, body] of logins) {
        const name = body.username ?? body.vipName
        const answer = await fetch(`${env.service.url}/api${path}`, {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify(body),
        }).then((r) => r.json())
        const roomId = body.roomName === 'Jasmine Lounge' ? 2 : 1
        const { taken } = await new Promise((resolve) => lobby.emit('room:check-username', { roomId, username: name }, resolve))
        if (!answer.success || taken) refused.push({ name, signedIn: !!answer.success, taken })
      }
      assert.deepEqual(refused, [])
    } finally {
      lobby.close()
    }
  })
})

describe("the room's join gate", () => {
  test('a gated join waits for approval with the Login button disabled, and enters once staff approve', async () => {
    const token = await env.control('POST', 'tokens', { kind: 'room', roomId: 16, type: 'owner' })
    const owner = io(`${env.service.url}/v1`, {
      auth: { clientId: 'gate-owner', token: null, roomToken: token.token ?? token },
      transports: ['websocket'],
    })
    const requests = []
    owner.on('room:join-request-new', (request) => requests.push(request))
    const joined = await new Promise((resolve) =>
      owner.emit('room:join', { roomId: 16, clientId: 'gate-owner', user: { username: 'Samia', avatar: 1, type: 'owner' } }, resolve),
    )
    assert.equal(joined.ok, true)
    try {
      page = await env.openLauncher()
      await fillLogin(page, { countryId: 3, roomId: 16, username: 'Knocker' })
      await page.click('.login-button--login')
      await page.waitForSelector('.login-pending')
      assert.equal(await page.$eval('.login-pending', (el) => el.textContent.trim()), 'Waiting for approval to enter the room…')
      assert.equal(await page.$eval('.login-button--login', (el) => el.disabled), true)

      while (requests.length === 0) await new Promise((resolve) => setTimeout(resolve, 20))
      await Promise.all([
        page.waitForURL('**/room'),
        new Promise((resolve) => owner.emit('room:join-approve', { requestId: requests[0].requestId }, resolve)),
      ])
      await page.locator('.user-item.current-user').waitFor()
    } finally {
      owner.close()
    }
  })
})
