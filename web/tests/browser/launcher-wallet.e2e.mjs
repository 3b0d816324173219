// The points wallet, withdrawals and support tickets in a plain browser against the service stand-in, as
// customers meet them: buy points and find the row, send points to another customer by earning ID (both
// balances move at the service), ask for a withdrawal and find it as a ticket in the user's words; open a
// ticket, get support's answer, read it once for good; reveal a masked answer; send an identity-proof picture
// and replace it.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { pngFile as png, signInCustomer, startLauncherEnv, takeNotice } from './launcher-env.mjs'

let env
before(async () => {
  env = await startLauncherEnv()
  await env.control('POST', 'reset')
})
after(() => env?.close())

const text = (page, selector) => page.$eval(selector, (el) => el.textContent.trim().replace(/\s+/g, ' '))

async function signIn(email, password, storage = {}) {
  const page = await env.openLauncher({ storage })
  await signInCustomer(page, email, password)
  return page
}

/** The texts of the first row's cells. */
const cells = (page, selector) => page.$eval(selector, (row) => [...row.cells].map((c) => c.textContent.trim()))

const tab = (page, id) => page.click(`.cs-area__tab[data-tab="${id}"]`)
const balance = (page) => text(page, '.cs-home__points-value')
const customer = async (id) => (await env.control('GET', `state/customers/${id}`)).points

describe('points, withdrawals and tickets in a plain browser', () => {
  test('buy points, send some to another customer by earning ID, and withdraw: each shows where the customer looks', async () => {
    const page = await signIn('khaled@example.com', 'khaled-pass-1')
    await page.waitForFunction(() => document.querySelector('.cs-home__points-value')?.textContent.trim() === '900')

    await page.click('.cs-home__action--buy')
    assert.equal(await page.inputValue('#kx-add-points-amount'), '100')
    await page.fill('#kx-add-points-amount', '')
    await page.keyboard.type('5x0.0')
    assert.equal(await page.inputValue('#kx-add-points-amount'), '500', 'only digits reach the amount')
    await page.selectOption('#kx-add-points-method', 'paypal')
    // Khaled owns several registered names: the purchase may raise one's level.
    await page.waitForSelector('#kx-add-points-boost option[value="3"]', { state: 'attached' })
    await page.selectOption('#kx-add-points-boost', '3')
    await page.click('.kx-add-points__confirm')
    assert.deepEqual(await takeNotice(page), ['Success', 'Successfully purchased 500 points using \u2068paypal\u2069!'])
    assert.equal(await balance(page), '1400')
    assert.equal((await env.control('GET', 'state/vipProfiles/3')).level, 56)

    await tab(page, 'points-history')
    await page.waitForSelector('.cs-points__row')
    const bought = await cells(page, '.cs-points__row')
    assert.deepEqual(bought.slice(0, 5), ['↓', 'System Adjustment', '500', 'Points Purchase', 'Points purchase via paypal'])
    assert.match(bought[5], /^\d\d\/\d\d\/\d{4}$/)

    await page.click('.cs-points__send')
    // The stand-in counts bought points as giftable; the wallet reads that figure again after the purchase.
    await page.waitForFunction(() => document.querySelector('.kx-send-points__giftable')?.textContent.trim() === '1400')
    await page.fill('#kx-send-points-recipient', 'KX-00000')
    await page.press('#kx-send-points-recipient', 'Enter')
    await page.waitForSelector('.kx-send-points__error')
    assert.equal(await text(page, '.kx-send-points__error'), 'Recipient not found. Check the Earning ID.')
    await page.fill('#kx-send-points-recipient', 'kx-48213')
    assert.equal(await text(page, '.kx-send-points__confirm'), 'Verify Recipient')
    await page.click('.kx-send-points__confirm')
    await page.waitForSelector('.kx-recipient-found')
    assert.equal(await text(page, '.kx-recipient-found'), '✓ Recipient found: \u2068Sara\u2069')
    await page.fill('#kx-send-points-amount', '100')
    await page.fill('#kx-send-points-message', 'For the song')
    // Two quick clicks send once.
    await page.dblclick('.kx-send-points__confirm')
    assert.deepEqual(await takeNotice(page), ['Success', 'Successfully sent 100 points to \u2068Sara\u2069!'])
    assert.equal(await page.$('.kx-send-points'), null)
    assert.deepEqual((await cells(page, '.cs-points__row')).slice(0, 5), ['↑', 'Sara', '100', '', 'For the song'])
    assert.deepEqual([await customer(2), await customer(1)], [1300, 5300])
    const transfers = await env.control('GET', 'requests?method=POST&path=/api/points/transfer-to-customer')
    assert.equal(transfers.requests.length, 1)

    // Read again, the history is the service's, not the cache's.
    await tab(page, 'home')
    await tab(page, 'points-history')
    await page.waitForFunction(() => document.querySelector('.cs-points__row .tx-type-badge')?.textContent.trim() === 'Gift Sent')

    await tab(page, 'home')
    await page.click('.cs-home__action--withdraw')
    await page.waitForSelector('.wd-modal')
    // The countries arrive from the service after the dialog opens.
    await page.waitForFunction(() => document.querySelectorAll('select[name="wd-country"] option:not([disabled])').length >= 3)
    assert.deepEqual(
      await page.$$eval('select[name="wd-country"] option:not([disabled])', (options) => options.slice(0, 3).map((o) => o.value)),
      ['SY', 'LB', 'IQ'],
    )
    await page.fill('input[name="wd-full-name"]', 'Khaled Saeed')
    await page.selectOption('select[name="wd-country"]', 'SY')
    await page.selectOption('select[name="wd-method"]', 'shamcash')
    await page.fill('input[name="wd-shamcash_account"]', '0933 123 456')
    await page.selectOption('select[name="wd-country"]', 'SA')
    assert.equal(await page.inputValue('select[name="wd-method"]'), '', 'ShamCash is only for Syria')
    await page.selectOption('select[name="wd-method"]', 'western_union')
    await page.fill('input[name="wd-payout_full_name"]', 'Khaled Saeed')
    await page.fill('input[name="wd-phone"]', '+966 50 123 4567')
    await page.fill('input[name="wd-address"]', 'Riyadh, Olaya St.')
    await page.fill('input[name="wd-points"]', '5000')
    assert.equal(await page.inputValue('input[name="wd-points"]'), '1000', 'at most the limit')
    await page.fill('input[name="wd-points"]', '100')
    assert.equal(await text(page, '.wd-payout__amount'), '$70.00')
    assert.equal(await text(page, '.wd-available'), 'Left after this: 1,200')
    await page.click('.wd-btn--confirm')
    await page.waitForSelector('.wd-review')
    await page.click('.wd-btn--confirm')
    await page.waitForSelector('.wd-done')
    assert.equal(await text(page, '.wd-done__body'), 'Withdrawal request #\u20681\u2069 received. A ticket will be sent with details after review.')
    await page.click('.wd-btn--confirm')
    await page.waitForSelector('.wd-modal', { state: 'detached' })
    await page.waitForFunction(() => document.querySelector('.cs-home__points-value')?.textContent.trim() === '1200')

    await tab(page, 'ticket-history')
    await page.waitForSelector('.ticket-row')
    assert.deepEqual((await cells(page, '.ticket-row')).slice(0, 2), [
      'Withdraw Points',
      'Withdraw Points — 100 pt → $70.00 (Western Union)',
    ])
    await page.close()
  })

  test('a new ticket gets support’s answer: the badge shows it until the ticket is read, also after a restart', async () => {
    const page = await signIn('huda@example.com', 'huda-pass-1')
    await tab(page, 'open-ticket')
    await page.click('.cs-open-ticket__row[data-type="Billing"] .cs-open-ticket__open')
    assert.equal(await text(page, '.kx-new-ticket .kx-modal-title'), 'Open New \u2068Billing\u2069 Ticket')
    await page.fill('#kx-new-ticket-message', 'I was charged <b>twice</b>.')
    assert.equal(await text(page, '.kx-new-ticket__counter'), '27/500')
    await page.click('.kx-new-ticket .kx-modal-btn-confirm')
    await page.waitForSelector('.kx-online-confirm')
    const [{ id }] = await env.control('GET', 'state/tickets').then((list) => list.filter((t) => t.userId === 3))
    assert.equal(await text(page, '.kx-online-confirm__message'), `Ticket #${id} has been created successfully. Would you like to view it now?`)
    await page.click('.kx-online-confirm .kx-modal-btn-confirm')
    await page.waitForSelector(`.cs-ticket[data-ticket="${id}"]`)
    assert.equal(await text(page, '.cs-msg--customer .cs-msg__text'), 'I was charged <b>twice</b>.')
    await page.click('.cs-ticket__back')

    await env.control('POST', `tickets/${id}/responses`, { content: 'We refunded the second charge.' })
    await tab(page, 'ticket-history')
    await page.waitForSelector('.cs-area__tab[data-tab="ticket-history"] .cs-area__badge')
    assert.equal(await text(page, '.cs-area__tab[data-tab="ticket-history"] .cs-area__badge'), '1')
    assert.equal(await page.$eval(`.ticket-row[data-ticket="${id}"]`, (row) => row.classList.contains('ticket-row-unread')), true)
    await page.click(`.ticket-row[data-ticket="${id}"] .kx-view-btn`)
    await page.waitForSelector('.cs-msg--support')
    assert.equal(await text(page, '.cs-msg--support .cs-msg__text'), 'We refunded the second charge.')
    assert.equal(await page.$('.cs-area__badge'), null)

    await page.reload()
    await page.click('.nav-tab[data-tab="support"]')
    await tab(page, 'ticket-history')
    await page.waitForSelector(`.ticket-row[data-ticket="${id}"]`)
    assert.equal(await text(page, `.ticket-row[data-ticket="${id}"] .ticket-status`), 'Answered')
    assert.equal(await page.$('.cs-area__badge'), null)
    await page.close()
  })

  test('in Arabic: reveal a masked answer, then send an identity-proof picture and replace it', async () => {
    const page = await signIn('sara@example.com', 'sara-pass-1', { locale: 'ar' })
    await tab(page, 'ticket-history')
    await page.waitForSelector('.ticket-row[data-ticket="101"]')
    await page.click('.ticket-row[data-ticket="101"] .kx-view-btn')
    await page.waitForSelector('.cs-msg__reveal')
    assert.equal(await text(page, '.cs-msg__reveal'), 'إظهار')
    await page.click('.cs-msg__reveal')
    await page.waitForSelector('.cs-msg__text--revealed')
    assert.equal(await text(page, '.cs-msg__text--revealed'), 'Your new room code is: DN-7Q4ZKM')
    await page.click('.cs-msg__reveal')
    await page.waitForSelector('.cs-msg__text--revealed', { state: 'detached' })
    assert.match(await page.textContent('.cs-ticket__conversation'), /Your new room code is: •+/)
    await page.click('.cs-ticket__back')

    await page.click('.ticket-row[data-ticket="103"] .kx-view-btn')
    await page.click('.cs-ticket__verify')
    await page.setInputFiles('.kx-verify-id__file', { name: 'id.gif', mimeType: 'image/gif', buffer: Buffer.from('GIF89a') })
    assert.equal(await text(page, '.kx-verify-id__error'), 'تُقبل صور JPEG أو PNG أو WEBP فقط.')
    await page.setInputFiles('.kx-verify-id__file', await png(page, '#2563eb'))
    await page.waitForSelector('.kx-verify-id__thumb img')
    await page.click('.kx-verify-id .kx-modal-btn-confirm')
    await page.waitForSelector('.kx-verify-id', { state: 'detached' })
    await page.waitForSelector('.cs-msg--customer .cs-msg__picture img')
    const ticket = await env.control('GET', 'state/tickets/103')
    const proof = ticket.responses.at(-1)
    assert.deepEqual([proof.isCustomer, proof.content, proof.attachments.length], [true, 'مرفق إثبات الهوية المطلوب.', 1])
    assert.equal(await page.isVisible('.cs-ticket__verify'), true, 'one more picture may follow')

    await page.click('.cs-msg--customer .cs-msg__picture')
    await page.waitForSelector('.kx-lightbox__image')
    const before = await page.getAttribute('.kx-lightbox__image', 'src')
    await page.setInputFiles('.kx-lightbox__file', await png(page, '#16a34a'))
    await page.waitForFunction((old) => document.querySelector('.kx-lightbox__image')?.getAttribute('src') !== old, before)
    const replaced = (await env.control('GET', 'state/tickets/103')).responses.at(-1).attachments
    assert.equal(replaced.length, 1)
    assert.equal((await page.getAttribute('.kx-lightbox__image', 'src')).endsWith(replaced[0]), true)
    assert.equal(before.endsWith(replaced[0]), false)
    const served = await fetch(`${env.service.url}${replaced[0]}`)
    assert.equal(served.headers.get('content-type'), 'image/png')
    await page.click('.kx-lightbox__close')
    await page.waitForSelector('.kx-lightbox', { state: 'detached' })
    assert.equal((await page.getAttribute('.cs-msg--customer .cs-msg__picture img', 'src')).endsWith(replaced[0]), true)
    await page.close()
  })
})
