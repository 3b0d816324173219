// The customer session in a real browser against the service stand-in: a 401 on a request made with the
// stored bearer token ends the session, raises "korvex:session-cleared" and, for the two account codes,
// shows its notice; a 401 on a request with a VIP token of its own changes nothing.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { startApiPage } from './fixtures/apiPage.mjs'

let env, page
before(async () => {
  env = await startApiPage()
})
after(() => env?.close())
beforeEach(async () => {
  await page?.close()
  await env.control('POST', 'reset')
  page = await env.openPage()
  const { token } = await env.control('POST', 'tokens', { kind: 'customer', customerId: 1 })
  await page.evaluate((bearer) => {
    localStorage.setItem('korvex.auth.token', bearer)
    localStorage.setItem('korvex.auth.profile', JSON.stringify({ id: 1, username: 'Sara' }))
    localStorage.setItem('customerId', '1')
    localStorage.setItem('customerServiceLoggedIn', 'true')
    localStorage.setItem('customerEmail', 'sara@example.com')
    localStorage.setItem('customerRememberMe', '1')
    window.__cleared = 0
    window.addEventListener('korvex:session-cleared', () => window.__cleared++)
  }, token)
})

/** Calls a service method in the page; answers the status it failed with, or 200. */
const call = (source) =>
  page.evaluate(async (body) => {
    const services = await import('/src/api/services/index.ts')
    try {
      await new Function('s', `return ${body}`)(services)
      return 200
    } catch (error) {
      return error.response?.status ?? 'network'
    }
  }, source)

const session = () =>
  page.evaluate(() => ({
    token: localStorage.getItem('korvex.auth.token'),
    customerId: localStorage.getItem('customerId'),
    loggedIn: localStorage.getItem('customerServiceLoggedIn'),
    rememberMe: localStorage.getItem('customerRememberMe'),
    cleared: window.__cleared,
  }))

describe('customer session', () => {
  test('a suspended account is signed out with the suspension notice and its reason', async () => {
    assert.equal(await call('s.ProfileService.getMe()'), 200)
    await env.control('PATCH', 'state/customers/1', { status: 'Suspended', suspension_reason: 'Chargeback dispute' })

    assert.equal(await call('s.ProfileService.getMe()'), 401)
    assert.deepEqual(await session(), { token: null, customerId: null, loggedIn: null, rememberMe: '1', cleared: 1 })
    const alert = page.locator('.kx-dialog--alert')
    assert.equal((await alert.locator('.kx-dialog__heading').textContent()).trim(), 'Account suspended')
    assert.equal(
      await alert.locator('.kx-dialog__message').innerText(),
      'You have been signed out. Please contact support.\n\u2068Chargeback dispute\u2069',
    )
  })

  test('any other 401 ends the session without a notice', async () => {
    await env.control('POST', 'scripts', {
      method: 'GET',
      path: '/api/points/users/*',
      status: 401,
      body: { code: 'TOKEN_EXPIRED', message: 'Session expired.' },
      times: 1,
    })
    assert.equal(await call('s.PointsService.getUserPoints(1)'), 401)
    assert.equal((await session()).cleared, 1)
    assert.equal((await session()).token, null)
    assert.equal(await page.locator('.kx-dialog--alert').count(), 0)
  })

  test('a 401 answering a VIP token of its own leaves the customer signed in', async () => {
    assert.equal(await call(`s.PointsService.rechargeFromVipSession('vi_not-a-session', { amount: 10 })`), 401)
    const after = await session()
    assert.notEqual(after.token, null)
    assert.equal(after.cleared, 0)
    const [request] = (await env.control('GET', 'requests?method=POST&path=/api/points/recharge')).requests
    assert.equal(request.headers.authorization, 'Bearer vi_not-a-session')
  })
})
