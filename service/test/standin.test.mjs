// The stand-in's own rules: rights only from tokens, the refusals and sentences the client switches on, CORS,
// uploads, the update feed and the control interface.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { createService } from '../src/server.mjs'

let service
before(async () => {
  service = await createService()
})
after(() => service.close())
beforeEach(async () => {
  await control('POST', 'reset')
})

async function control(method, path, body, headers = { 'x-korvex-control': '1' }) {
  const response = await fetch(`${service.url}/__control/${path}`, {
    method,
    headers: { 'content-type': 'application/json', ...headers },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  return { status: response.status, body: await response.json() }
}

/** Calls the REST interface; `as` names the tokens: {customer, vip, root, room} as minted identities. */
async function api(method, path, { body, as = {}, headers = {} } = {}) {
  const h = { ...headers }
  if (as.customer) h.authorization = `Bearer ${service.mintToken({ kind: 'customer', customerId: as.customer })}`
  if (as.vip) h.authorization = `Bearer ${service.mintToken({ kind: 'vip', vipId: as.vip })}`
  if (as.bearer) h.authorization = `Bearer ${as.bearer}`
  if (as.root) h['x-root-session-token'] = service.mintToken({ kind: 'rootSession', rootId: as.root })
  if (as.room) h['x-room-auth-token'] = service.mintToken({ kind: 'room', ...as.room })
  if (as.roomToken) h['x-room-auth-token'] = as.roomToken
  let payload = body
  if (body !== undefined && !(body instanceof FormData)) {
    h['content-type'] = 'application/json'
    payload = JSON.stringify(body)
  }
  const response = await fetch(`${service.url}/api${path}`, { method, headers: h, body: payload })
  const type = response.headers.get('content-type') ?? ''
  return { status: response.status, body: type.includes('json') ? await response.json() : null, headers: response.headers }
}

describe('rights come from tokens only', () => {
  const cases = [
    ['no token', {}, 403],
    ['a member login', { room: { roomId: 1, type: 'member', accountId: 1 } }, 403],
    ['an admin without the logs permission', { room: { roomId: 1, type: 'admin', accountId: 2 } }, 403],
    ['a super admin with it', { room: { roomId: 1, type: 'superadmin', accountId: 3 } }, 200],
    ['the owner', { room: { roomId: 1, type: 'owner' } }, 200],
    ['a root of the room', { root: 1 }, 200],
    ['a root of another room', { root: 6 }, 403],
    ['the owner of another room', { room: { roomId: 2, type: 'owner' } }, 403],
  ]
  for (const [name, as, status] of cases) {
    test(`the login history with ${name}: ${status}`, async () => {
      assert.equal((await api('GET', '/rooms/1/login-logs', { as })).status, status)
    })
  }

  test('a room named in the body is not one the token grants', async () => {
    const response = await api('POST', '/roomAccounts', {
      as: { room: { roomId: 1, type: 'owner' } },
      body: { roomId: 2, username: 'Intruder', password: 'pass-1', type: 'master', ownerName: 'Layla' },
    })
    assert.equal(response.status, 403)
  })

  test('a customer reads only his own points, tickets and purchases', async () => {
    assert.equal((await api('GET', '/points/users/2', { as: { customer: 1 } })).status, 403)
    assert.equal((await api('GET', '/tickets/104', { as: { customer: 1 } })).status, 404)
    const history = await api('GET', '/points/users/2/history', { as: { customer: 1 } })
    assert.ok(history.body.every((t) => t.type === 'gift_received'))
  })

  test('a root-tier ban needs the root it names', async () => {
    const body = { targetClientId: 'c-1002', banScope: 'ip', durationSec: 3600, actorUsername: 'x', creatorRootId: 1 }
    assert.equal((await api('POST', '/rooms/1/ban-live-user', { as: { room: { roomId: 1, type: 'owner' } }, body })).body.code, 'FORBIDDEN')
    assert.equal((await api('POST', '/rooms/1/ban-live-user', { as: { root: 1 }, body })).status, 200)
    const listed = await api('GET', '/rooms/1/root-bans?creatorRootId=1&scope=ip', { as: { root: 1 } })
    assert.ok(listed.body.data.some((b) => b.targetUsername === 'Rayyan'))
    const staff = await api('GET', '/rooms/1/bans/user', { as: { room: { roomId: 1, type: 'superadmin', accountId: 3 } } })
    assert.ok(staff.body.data.every((b) => b.targetUsername !== 'Rayyan'))
  })
})

describe('customer accounts', () => {
  test('a bearer of a suspended or deleted account is refused with the code the client ends the session on', async () => {
    const suspended = await api('GET', '/profiles/me', { as: { customer: 5 } })
    assert.deepEqual([suspended.status, suspended.body.code, suspended.body.reason], [401, 'ACCOUNT_SUSPENDED', 'Repeated abuse reports from room staff.'])
    const deleted = await api('GET', '/profiles/me', { as: { customer: 6 } })
    assert.deepEqual([deleted.status, deleted.body.code], [401, 'ACCOUNT_DELETED'])
  })

  test('login answers the profile with a working token, and the refusals by code', async () => {
    const ok = await api('POST', '/profiles/login', { body: { email: 'SARA@example.com', password: 'sara-pass-1' } })
    assert.equal(ok.body.username, 'Sara')
    assert.equal((await api('GET', '/profiles/me', { as: { bearer: ok.body.token } })).body.email, 'sara@example.com')
    const wrong = await api('POST', '/profiles/login', { body: { email: 'sara@example.com', password: 'nope' } })
    assert.deepEqual([wrong.status, wrong.body.code], [401, 'INVALID_CREDENTIALS'])
    const suspended = await api('POST', '/profiles/login', { body: { email: 'bassam@example.com', password: 'bassam-pass-1' } })
    assert.deepEqual([suspended.body.code, suspended.body.reason], ['ACCOUNT_SUSPENDED', 'Repeated abuse reports from room staff.'])
  })

  test('sign-up e-mails a code; a wrong code counts down, the right one signs in', async () => {
    const form = { fullName: 'Mays Ali', phone: '+963944000111', email: 'mays@example.com', password: 'mays-pass', locale: 'en' }
    assert.equal((await api('POST', '/profiles/signup', { body: form })).body.pendingEmail, 'mays@example.com')
    assert.equal((await api('POST', '/profiles/signup', { body: form })).body.code, 'PENDING_EXISTS')
    const { code } = (await control('GET', 'mail')).body.mail.at(-1)
    const wrong = await api('POST', '/profiles/verify-email', { body: { email: 'mays@example.com', code: code === '000000' ? '111111' : '000000' } })
    assert.deepEqual([wrong.body.code, wrong.body.attemptsRemaining], ['WRONG_CODE', 4])
    const right = await api('POST', '/profiles/verify-email', { body: { email: 'mays@example.com', code } })
    assert.equal(typeof right.body.token, 'string')
    const resend = await api('POST', '/profiles/resend-code', { body: { email: 'mays@example.com', locale: 'en' } })
    assert.equal(resend.body.code, 'NO_PENDING')
  })

  test('Google sign-in reads the code: unverified, a chosen address, or the seeded Google customer', async () => {
    const google = (code, redirectUri = 'http://127.0.0.1:54545/callback') =>
      api('POST', '/profiles/auth/google/sign-in', { body: { code, redirectUri } })
    assert.deepEqual((await google('unverified')).body.code, 'OAUTH_EMAIL_NOT_VERIFIED')
    assert.equal((await google('4/0Ab-xyz', 'http://localhost/other')).body.code, 'INVALID_REDIRECT')
    const seeded = await google('4/0Ab-xyz')
    assert.deepEqual([seeded.body.email, seeded.body.is_google_account, seeded.body.isNewAccount], ['lina.g@gmail.com', true, false])
    const first = await google('email:new.g@gmail.com')
    assert.deepEqual([first.body.email, first.body.isNewAccount, typeof first.body.token], ['new.g@gmail.com', true, 'string'])
    assert.equal((await google('email:new.g@gmail.com')).body.isNewAccount, false)
    const suspended = await google('email:bassam@example.com')
    assert.deepEqual([suspended.status, suspended.body.code, suspended.body.reason], [403, 'ACCOUNT_SUSPENDED', 'Repeated abuse reports from room staff.'])
  })
})

describe('room logins', () => {
  test('a device-locked account needs the bound device', async () => {
    const login = (deviceFingerprint) =>
      api('POST', '/roomAccount/authenticate-member', { body: { roomName: 'Damascus Nights', username: 'yasmin', password: 'yasmin-1234', deviceFingerprint } })
    assert.equal((await login(null)).body.code, 'FINGERPRINT_REQUIRED')
    assert.equal((await login('fp-another-device-0002')).body.code, 'DEVICE_MISMATCH')
    const ok = await login('fp-yasmin-device-0001')
    assert.deepEqual([ok.body.success, ok.body.account.type, ok.body.account.roomId], [true, 'member', 1])
    assert.equal((await api('POST', '/roomAccount/authenticate-member', { body: { roomName: 'Damascus Nights', username: 'Rami', password: 'x' } })).body.success, false)
  })

  test('registered names answer with the sentences the room login translates', async () => {
    const vip = (vipName, vipPassword, roomPassword = '') =>
      api('POST', '/vip-profiles/authenticate-for-room', { body: { roomName: 'Damascus Nights', vipName, vipPassword, roomPassword } })
    assert.equal((await vip('Fadi', 'fadi-vip-1')).body.message, 'This VIP profile is not active.')
    assert.equal((await vip('Rana', 'rana-vip-1')).body.message, 'This VIP profile has expired.')
    assert.equal((await vip('Nora', 'wrong')).body.message, 'Invalid VIP name or VIP password.')
    assert.equal((await vip('Mira', 'mira-vip-1', 'wrong')).body.code, 'WRONG_ROOM_PASSWORD')
    const asAdmin = await vip('Mira', 'mira-vip-1', 'mira-room-1')
    assert.deepEqual([asAdmin.body.roomRole.type, asAdmin.body.roomRole.roomId], ['admin', 1])
    const registered = await vip('Nora', 'nora-vip-1')
    assert.equal(registered.body.roomRole.type, 'registered')
    const missing = await api('POST', '/vip-profiles/authenticate-for-room', { body: { roomName: 'Nowhere', vipName: 'Nora', vipPassword: 'x' } })
    assert.equal(missing.body.message, 'Room not found.')

    // The VIP token edits its own profile only.
    const edit = (id) =>
      api('PUT', `/vip-profiles/${id}/customer-update`, { as: { bearer: registered.body.vipToken }, body: { about: 'Hi' } })
    assert.equal((await edit(1)).status, 200)
    assert.equal((await edit(3)).body.code, 'NOT_OWNER')
  })

  test('root panel sign-in refusals and the session heartbeat', async () => {
    const login = (name, password) => api('POST', '/roots/login', { body: { name, password, deviceFingerprint: 'fp-test-0000000001' } })
    assert.equal((await login('twin', 'twin-1234')).body.code, 'MULTIPLE_MATCHES')
    assert.equal((await login('jl_root', 'blocked-1234')).body.code, 'LOGIN_BLOCKED')
    assert.equal((await login('jl_child', 'child-1234')).body.code, 'LOGIN_BLOCKED')
    assert.equal((await login('cairo_root', 'cairo-1234')).body.code, 'NO_CONTROL_PANEL')
    assert.equal((await login('nb_root', 'nb-1234')).body.code, 'DEVICE_MISMATCH')
    assert.equal((await login('dn_root', 'nope')).body.success, false)
    const ok = await login('dn_root', 'root-1234')
    const beat = (token) => api('POST', '/roots/1/heartbeat', { body: { sessionToken: token } })
    assert.equal((await beat(ok.body.sessionToken)).body.alive, true)
    await api('POST', '/roots/1/logout', { body: { sessionToken: ok.body.sessionToken } })
    assert.equal((await beat(ok.body.sessionToken)).body.alive, false)
  })

  test('a child of a blocked parent reads the block and nothing else', async () => {
    await control('PATCH', 'state/roots/1', { blockLogin: true })
    const token = service.mintToken({ kind: 'rootSession', rootId: 2 })
    const read = (path) => api('GET', path, { headers: { 'x-root-session-token': token } })
    assert.deepEqual([(await read('/roots/2')).body.blockLogin, (await read('/roots/1')).body.block_login], [false, 1])
    assert.equal((await read('/roots/children/1')).status, 403)
    const beat = await api('POST', '/roots/2/heartbeat', { body: { sessionToken: token } })
    assert.equal(beat.body.alive, false)
  })
})

describe('points', () => {
  test('only bought points can be given', async () => {
    const send = (amount) => api('POST', '/points/transfer-to-customer', { as: { customer: 1 }, body: { receiverUserId: 2, amount, note: null } })
    const refused = await send(2000)
    assert.deepEqual([refused.body.code, refused.body.currentBalance, refused.body.giftablePoints], ['INSUFFICIENT_GIFTABLE_BALANCE', 5200, 1800])
    const ok = await send(100)
    assert.deepEqual([ok.body.newBalance, ok.body.newGiftable], [5100, 1700])
    assert.equal((await api('POST', '/points/transfer-to-customer', { as: { customer: 1 }, body: { receiverUserId: 1, amount: 1 } })).body.code, 'SELF_TRANSFER')
  })

  test('a gift to a registered name is recorded as its supporters read it', async () => {
    const gift = await api('POST', '/points/transfer-to-vip', { as: { customer: 1 }, body: { senderVipId: 1, receiverVipId: 3, amount: 40, note: 'bravo' } })
    assert.equal(gift.status, 200)
    const history = await api('GET', '/points/users/2/history')
    assert.equal(history.body[0].description, 'Points received from Nora for Zain: bravo')
    const notMine = await api('POST', '/points/transfer-to-vip', { as: { customer: 1 }, body: { senderVipId: 3, receiverVipId: 1, amount: 1 } })
    assert.equal(notMine.body.code, 'NOT_SENDER_OWNER')
  })

  test('a paused feature is refused with its message', async () => {
    await control('PUT', 'pause-flags', { send_points: { is_paused: true, message: 'Back soon' } })
    const refused = await api('POST', '/points/transfer-to-customer', { as: { customer: 1 }, body: { receiverUserId: 2, amount: 1 } })
    assert.deepEqual([refused.status, refused.body.message], [503, 'Back soon'])
  })
})

describe('uploads and pictures', () => {
  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(32, 7)])
  const upload = (bytes, name = 'a.png') => {
    const form = new FormData()
    form.append('image', new Blob([bytes]), name)
    return api('POST', '/upload/chat-image', { body: form })
  }

  test('an image is stored and served with its sniffed type; other files and oversized ones are refused', async () => {
    const ok = await upload(png)
    assert.match(ok.body.url, /^\/uploads\/chat\/.+\.png$/)
    const served = await fetch(`${service.url}${ok.body.url}`)
    assert.equal(served.headers.get('content-type'), 'image/png')
    assert.equal(served.headers.get('x-content-type-options'), 'nosniff')
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), png)
    assert.equal((await upload(Buffer.from('<svg onload="x()"/>'), 'a.svg')).body.code, 'INVALID_IMAGE')
    assert.equal((await upload(Buffer.concat([png, Buffer.alloc(5 * 1024 * 1024)]))).body.code, 'IMAGE_TOO_LARGE')
  })

  test('seeded picture paths resolve', async () => {
    const flag = await fetch(`${service.url}/uploads/flags/sy.svg`)
    assert.equal(flag.headers.get('content-type'), 'image/svg+xml')
  })
})

describe('CORS', () => {
  for (const [origin, allowed] of [
    ['korvex://app', true],
    ['http://localhost:5173', true],
    ['http://127.0.0.1:41234', true],
    ['https://evil.example', false],
    ['http://127.0.0.1.evil.example', false],
  ]) {
    test(`${origin} is ${allowed ? '' : 'not '}allowed, preflight included`, async () => {
      const preflight = await fetch(`${service.url}/api/rooms`, {
        method: 'OPTIONS',
        headers: { origin, 'access-control-request-method': 'GET', 'access-control-request-headers': 'authorization' },
      })
      const get = await fetch(`${service.url}/api/rooms`, { headers: { origin } })
      assert.equal(preflight.headers.get('access-control-allow-origin'), allowed ? origin : null)
      assert.equal(get.headers.get('access-control-allow-origin'), allowed ? origin : null)
      if (allowed) assert.match(preflight.headers.get('access-control-allow-headers'), /X-Room-Auth-Token/)
    })
  }
})

describe('update feed', () => {
  test('offers the running version by default and serves what the control interface sets', async () => {
    const initial = await (await fetch(`${service.url}/korvex/updates/latest.json`)).json()
    assert.equal(initial.version, '1.7.4')
    await control('PUT', 'update-feed', { document: { version: '1.7.5', notes: 'New', mandatory: true, url: 'x', signature: 'y' } })
    assert.equal((await (await fetch(`${service.url}/korvex/updates/latest.json`)).json()).mandatory, true)
    await control('PUT', 'update-feed', { status: 503 })
    assert.equal((await fetch(`${service.url}/korvex/updates/latest.json`)).status, 503)
  })
})

describe('control interface', () => {
  test('changes state only with its header', async () => {
    assert.equal((await control('POST', 'reset', undefined, {})).status, 403)
    assert.equal((await control('GET', 'health', undefined, {})).body.ok, true)
  })

  test('scripted answers replace a method and path the given number of times', async () => {
    await control('POST', 'scripts', { method: 'GET', path: '/api/rooms/*', status: 418, body: { code: 'TEAPOT', message: 'No.' }, times: 1 })
    const scripted = await api('GET', '/rooms/1', { headers: { origin: 'korvex://app' } })
    assert.deepEqual([scripted.status, scripted.body.code, scripted.headers.get('access-control-allow-origin')], [418, 'TEAPOT', 'korvex://app'])
    assert.equal((await api('GET', '/rooms/1')).status, 200)
    assert.equal((await api('GET', '/rooms')).status, 200)
  })

  test('a dropped answer closes the connection', async () => {
    await control('POST', 'scripts', { path: '/api/countries', drop: true })
    await assert.rejects(fetch(`${service.url}/api/countries`))
  })

  test('records method, path, query, headers and body', async () => {
    const { body } = await control('GET', 'requests')
    await api('POST', '/rooms/byName/x%2Fy?unused=1', { body: { a: 1 }, headers: { 'x-room-auth-token': 'r' } }).catch(() => undefined)
    const [request] = (await control('GET', `requests?since=${body.lastSeq}`)).body.requests
    assert.deepEqual(
      [request.method, request.rawPath, request.path, request.query, request.headers['x-room-auth-token'], request.body],
      ['POST', '/api/rooms/byName/x%2Fy', '/api/rooms/byName/x/y', { unused: '1' }, 'r', { a: 1 }],
    )
  })

  test('a support reply lands in its ticket: the history shows it last, a masked one is revealed on request', async () => {
    const plain = await control('POST', 'tickets/101/responses', { content: 'We fixed it.', status: 'Closed' })
    const secret = await control('POST', 'tickets/103/responses', { content: 'PIN 4417', hasSecrets: true, actionRequired: 'none' })
    assert.equal((await control('POST', 'tickets/103/responses', { content: ' ' })).status, 400)
    assert.equal((await control('POST', 'tickets/999/responses', { content: 'x' })).status, 404)
    const list = (await api('GET', '/tickets/user/1', { as: { customer: 1 } })).body
    const byId = Object.fromEntries(list.map((t) => [t.id, t]))
    assert.deepEqual([byId[101].status, byId[101].lastResponse.id, byId[101].lastResponse.isCustomer], ['Closed', plain.body.id, false])
    assert.deepEqual([byId[103].status, byId[103].actionRequired, byId[103].lastResponse.content], ['Answered', 'none', '••• ••••'])
    const revealed = await api('GET', `/tickets/103/responses/${secret.body.id}/reveal`, { as: { customer: 1 } })
    assert.equal(revealed.body.content, 'PIN 4417')
  })

  test('a reset restores the seed and forgets issued tokens', async () => {
    const token = service.mintToken({ kind: 'customer', customerId: 1 })
    await control('PATCH', 'state/customers/1', { points: 1 })
    await control('POST', 'reset')
    assert.equal((await api('GET', '/profiles/me', { as: { bearer: token } })).body.code, 'INVALID_TOKEN')
    assert.equal((await api('GET', '/points/users/1', { as: { customer: 1 } })).body.points, 5200)
  })
})
