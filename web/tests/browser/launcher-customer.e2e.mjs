// The customer account in a plain browser against the service stand-in, as a new user meets it: sign up with
// the e-mailed code, sign out and in again, a password change refused by the service, a suspension found on a
// tab change; and what a plain browser cannot do (Google, the vault) said in the user's language.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { startLauncherEnv, takeNotice } from './launcher-env.mjs'

let env
before(async () => {
  env = await startLauncherEnv()
  await env.control('POST', 'reset')
})
after(() => env?.close())

const text = (page, selector) => page.$eval(selector, (el) => el.textContent.trim())

async function signIn(page, email, password, { remember = false } = {}) {
  await page.fill('input[name="kx-cs-account-address"]', email)
  await page.fill('input[name="kx-cs-account-secret"]', password)
  await page.setChecked('.cs-login__remember input', remember)
  await page.click('.cs-login__submit')
}

describe('the customer account in a plain browser', () => {
  test('a new user signs up with the e-mailed code, signs out, and signs in again remembered', async () => {
    const page = await env.openLauncher()
    await page.click('.nav-tab[data-tab="support"]')
    await page.click('.cs-login__signup-link')

    await page.fill('#kx-signup-name', 'Mays Ali Hassan')
    await page.click('.kx-country-picker__button')
    await page.click('.kx-country-picker__option[data-code="JO"]')
    await page.fill('#kx-signup-phone', '٠٧٩ ١٢٣ ٤٥٦٧')
    await page.fill('#kx-signup-email', 'mays@example.com')
    await page.fill('#kx-signup-password', 'mays-pass-1')
    await page.fill('#kx-signup-confirm', 'mays-pass-2')
    await page.click('.kx-signup .kx-modal-btn-confirm')
    assert.equal(await text(page, '.kx-signup__error'), 'Passwords do not match.')
    await page.fill('#kx-signup-confirm', 'mays-pass-1')
    await page.click('.kx-signup .kx-modal-btn-confirm')

    assert.deepEqual(await takeNotice(page), ['Verification code sent', 'Check your inbox and enter the 6-digit code.'])
    assert.equal(await text(page, '.kx-verify-email__subtitle bdi'), 'mays@example.com')
    const { mail } = await env.control('GET', 'mail')
    assert.equal(mail.length, 1)
    const pending = await env.control('GET', 'state/pendingSignups')
    assert.equal(JSON.stringify(pending).includes('+9620791234567'), true, 'the phone goes as dial code and digits')
    await page.fill('.kx-verify-email__code', `${mail[0].code.slice(0, 3)} ${mail[0].code.slice(3)}`)
    await page.click('.kx-verify-email .kx-modal-btn-confirm')
    assert.deepEqual(await takeNotice(page), ['Account created successfully!', ''])

    await page.waitForSelector('.cs-home')
    await page.waitForFunction(() => document.querySelector('.cs-home__earning-id')?.textContent.startsWith('KX-'))
    assert.equal(await text(page, '.cs-home__name'), 'Mays')
    assert.equal(await text(page, '.cs-area__tab.is-active'), 'Home')

    // A refusal scripted through the control interface reaches the user with the service's own sentence.
    await env.control('POST', 'scripts', {
      method: 'POST',
      path: '/api/profiles/me/change-password',
      status: 429,
      body: { code: 'ACCOUNT_LOCKED', message: 'Locked for 15 minutes.' },
      times: 1,
    })
    await page.click('.cs-area__tab[data-tab="change-password"]')
    await page.fill('input[name="kx-cs-secret-current"]', 'mays-pass-1')
    await page.fill('input[name="kx-cs-secret-new"]', 'mays-pass-9')
    await page.fill('input[name="kx-cs-secret-confirm"]', 'mays-pass-9')
    await page.click('.cs-password__submit')
    assert.deepEqual(await takeNotice(page), ['Notice', 'Locked for 15 minutes.'])

    await page.click('.cs-area__tab[data-tab="home"]')
    await page.click('.cs-home__action--sign-out')
    await page.waitForSelector('.cs-login__card')
    assert.equal(await page.inputValue('input[name="kx-cs-account-address"]'), 'mays@example.com')
    assert.equal(await page.evaluate(() => localStorage.getItem('korvex.auth.token')), null)

    await signIn(page, 'mays@example.com', 'mays-pass-1', { remember: true })
    await page.waitForSelector('.cs-home')
    const storage = await page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }))
    assert.equal(JSON.parse(storage).customerRememberMe, '1')
    assert.equal(storage.includes('mays-pass-1'), false, 'no password in the browser storage')

    // The service suspends the account; the next tab change finds it and signs out with the reason.
    // The stand-in refuses the suspended bearer with 401, which ends the session with the reason as text.
    const customers = await env.control('GET', 'state/customers')
    const { id } = customers.find((c) => c.email === 'mays@example.com')
    await env.control('PATCH', `state/customers/${id}`, { status: 'Suspended', suspension_reason: 'Chargeback <b>x</b>' })
    await page.click('.cs-area__tab[data-tab="change-password"]')
    assert.deepEqual(await takeNotice(page), [
      'Account suspended',
      'You have been signed out. Please contact support.\n\u2068Chargeback <b>x</b>\u2069',
    ])
    await page.waitForSelector('.cs-login__card')
    assert.equal(await page.evaluate(() => localStorage.getItem('customerServiceLoggedIn')), null)
    await page.close()
  })

  test('in Arabic: the suspended customer reads the reason, Google and the vault say what a browser cannot do', async () => {
    const page = await env.openLauncher({ storage: { locale: 'ar' } })
    await page.click('.nav-tab[data-tab="support"]')
    await signIn(page, 'bassam@example.com', 'bassam-pass-1')
    await page.waitForSelector('.cs-login__error')
    assert.equal(await text(page, '.cs-login__error'), 'تم إيقاف حسابك.\n\u2068Repeated abuse reports from room staff.\u2069')
    assert.equal(await page.isEnabled('.kx-google-button'), true)

    await page.click('.kx-google-button')
    await page.waitForFunction(() => document.querySelector('.cs-login__error')?.textContent.includes('Google'))
    assert.equal(await text(page, '.cs-login__error'), 'تسجيل الدخول عبر Google متاح فقط في تطبيق Korvex لسطح المكتب.')
    assert.equal(await page.isEnabled('.kx-google-button'), true)

    await page.click('.nav-tab[data-tab="rooms"]')
    await page.click('.country-item[data-country-id="1"]')
    await page.click('.room-list--rooms .room-item[data-room-id="2"]')
    await page.fill('#login-username', 'ضيف')
    await page.click('.saved-login-action--save')
    assert.deepEqual(await takeNotice(page), ['تعذّر الحفظ', 'تعذّرت الكتابة في الخزنة الآمنة. حاول مرة أخرى.'])
    await page.close()
  })
})
