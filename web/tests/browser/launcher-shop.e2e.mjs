// The celebrities showcase, the service shop and registered names in a plain browser against the service
// stand-in, as customers meet them: buy a room, find it under Added Services and reveal and copy its code; meet
// the shortfall of an offer too dear; from Famous, be asked to sign in, then gift points from one of one's
// names to a name (the owner's history and the name's supporters show it); find the 51st name only by
// searching; add a picture to a registered name, make it the name's picture, see a refused change put the
// old one back, and delete the picture.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { pngFile, signInCustomer as signIn, startLauncherEnv, takeNotice, takeNotices } from './launcher-env.mjs'

let env
before(async () => {
  env = await startLauncherEnv()
  await env.control('POST', 'reset')
  await env.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'])
})
after(() => env?.close())

const text = (page, selector) => page.$eval(selector, (el) => el.textContent.trim().replace(/\s+/g, ' '))
const tab = (page, id) => page.click(`.cs-area__tab[data-tab="${id}"]`)

describe('showcase, shop and registered names in a plain browser', () => {
  test('buy a room and reveal its code under Added Services; an offer too dear shows the shortfall', async () => {
    const page = await env.openLauncher()
    await signIn(page, 'sara@example.com', 'sara-pass-1')
    await page.waitForFunction(() => document.querySelector('.cs-home__points-value')?.textContent.trim() === '5200')
    await tab(page, 'buy-service')
    await page.click('.cs-shop__row[data-service="1"] .cs-buy-btn')
    await page.waitForSelector('.kx-buy-room .buy-room-modal')
    assert.equal(await text(page, '.kx-buy-room .buy-room-modal__balance-after'), '4,200')
    await page.type('#kx-buy-room-name', 'x'.repeat(75))
    assert.equal(await text(page, '.buy-room-modal__counter'), '70 / 70', 'the 71st character cannot be typed')
    assert.equal(await page.$eval('.buy-room-modal__counter', (el) => el.classList.contains('is-near')), true)
    await page.fill('#kx-buy-room-name', 'Evening Majlis')
    await page.fill('#kx-buy-room-owner', 'Sara')
    await page.fill('#kx-buy-room-password', 'abc')
    await page.fill('#kx-buy-room-phone', '+963 944 000 111')
    await page.press('#kx-buy-room-phone', 'Enter')
    assert.equal(await text(page, '.buy-room-modal__error'), 'Please pick a country.')
    await page.selectOption('#kx-buy-room-country', { label: '\u2068Syria\u2069' })
    assert.equal(await page.$('.buy-room-modal__error'), null, 'choosing clears the error')
    await page.click('.buy-room-modal__confirm')
    assert.equal(await text(page, '.buy-room-modal__error'), 'Password must be at least 4 characters.')
    await page.fill('#kx-buy-room-password', 'abcd')
    await page.click('.buy-room-modal__confirm')
    assert.deepEqual(await takeNotice(page), [
      'Success',
      'Purchase request submitted! Check your tickets for the access code once approved.',
    ])
    await page.waitForSelector('.kx-buy-room', { state: 'detached' })
    const room = (await env.control('GET', 'state/rooms')).find((r) => r.name === 'Evening Majlis')
    assert.equal(room.userId, 1)

    await tab(page, 'home')
    await page.waitForFunction(() => document.querySelector('.cs-home__points-value')?.textContent.trim() === '4200')
    await tab(page, 'added-services')
    const row = `.cs-added__row[data-item="room-${room.id}"]`
    await page.waitForSelector(row)
    assert.equal(await text(page, `${row} td:nth-child(2)`), 'Room')
    await page.click(`${row} .kx-view-btn`)
    await page.waitForSelector('.kx-added-detail__grid')
    assert.equal(await text(page, '.kx-added-detail-modal .kx-modal-title'), 'Room details')
    assert.equal(await text(page, '[data-field="code"] .kx-added-detail__code'), '••••••••')
    await page.click('.kx-added-detail__reveal')
    await page.waitForSelector('.kx-added-detail__code.is-revealed')
    assert.equal(await text(page, '.kx-added-detail__code.is-revealed'), room.code)
    await page.click('.kx-added-detail__code.is-revealed')
    assert.deepEqual(await takeNotice(page), ['Copied', 'Code copied to clipboard.'])
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), room.code)
    await page.click('.kx-added-detail__reveal')
    assert.equal(await text(page, '[data-field="code"] .kx-added-detail__code'), '••••••••')
    await page.click('.kx-added-detail-modal .kx-modal-btn-cancel')
    await page.close()

    const poor = await env.openLauncher()
    await signIn(poor, 'huda@example.com', 'huda-pass-1')
    await tab(poor, 'buy-service')
    await poor.click('.cs-shop__row[data-service="7"] .cs-buy-btn')
    await poor.waitForSelector('.service-modal__shortfall')
    assert.equal(
      await text(poor, '.service-modal__shortfall p'),
      "You don't have enough points to purchase this service. You need 80 more points.",
    )
    assert.equal(await poor.$eval('.service-modal__confirm', (b) => b.disabled), true)
    await poor.click('.service-modal__add-points')
    await poor.waitForSelector('.kx-add-points')
    await poor.close()
  })

  test('from Famous: asked to sign in first, then a gift from one of two names; the 51st name only by search', async () => {
    // Forty-three names above every seeded one: with the eight seeded active names, Samir (level 3) is 51st.
    for (let i = 0; i < 43; i++) {
      await env.control('POST', 'state/vipProfiles', {
        vip_name: `Star ${i + 1}`,
        user_id: 6,
        status: 'Active',
        level: 900 - i,
        likes: 0,
        views: 0,
        bans: 0,
        logo: null,
        gallery: [],
        expiry_date: null,
      })
    }
    const page = await env.openLauncher()
    await page.click('.nav-tab[data-tab="celebrities"]')
    // The cards are laid out a batch a frame.
    await page.waitForFunction(() => document.querySelectorAll('.profile-card').length === 50)
    assert.equal(await page.$$eval('.celebrity-tier', (tiers) => tiers.length), 5)
    assert.equal(await page.$('.profile-card[data-celebrity="4"]'), null, 'Samir is 51st')
    await page.fill('.nav-search__input', 'sami')
    await page.waitForSelector('.profile-card[data-celebrity="4"]')
    assert.equal(await text(page, '.celebrity-tier--results .celebrity-tier__header'), 'Search results (1)')
    assert.equal(await page.$('.celebrity-tier--results .celebrity-level'), null, 'no level chip among results')
    await page.fill('.nav-search__input', '')

    await page.click('.profile-card[data-celebrity="1"]')
    await page.waitForSelector('.celebrity-profile .vip-profile__name')
    await page.click('.celebrity-profile__send')
    await page.waitForSelector('.kx-online-confirm')
    assert.equal(await text(page, '.kx-online-confirm__title'), 'Login required')
    await page.click('.kx-online-confirm .kx-modal-btn-confirm')
    await page.waitForSelector('.cs-login')
    assert.equal(await page.$('.celebrity-profile'), null)
    await page.fill('input[name="kx-cs-account-address"]', 'khaled@example.com')
    await page.fill('input[name="kx-cs-account-secret"]', 'khaled-pass-1')
    await page.click('.cs-login__submit')
    await page.waitForFunction(() => document.querySelector('.cs-home__points-value')?.textContent.trim() === '900')

    await page.click('.nav-tab[data-tab="celebrities"]')
    await page.click('.profile-card[data-celebrity="1"]')
    await page.waitForSelector('.celebrity-profile .vip-profile__name')
    await page.click('.celebrity-profile__send')
    await page.waitForSelector('.kx-celeb-sender__choice[data-vip="3"]')
    await page.click('.kx-celeb-sender__choice[data-vip="3"]')
    await page.waitForSelector('.kx-celeb-gift')
    assert.equal(await text(page, '.kx-celeb-gift__name'), 'Nora')
    assert.equal(await text(page, '.kx-celeb-gift__giftable'), '★ 900')
    await page.fill('#kx-celeb-gift-amount', '150')
    await page.dblclick('.kx-celeb-gift__send')
    assert.deepEqual(await takeNotice(page), ['Success', 'Successfully sent 150 points to \u2068Nora\u2069!'])
    await page.waitForSelector('.kx-celeb-gift', { state: 'detached' })
    const gifts = await env.control('GET', 'requests?method=POST&path=/api/points/transfer-to-vip')
    assert.equal(gifts.requests.length, 1)
    assert.deepEqual(gifts.requests[0].body, { senderVipId: 3, receiverVipId: 1, amount: 150, note: null })
    const received = (await env.control('GET', 'state/transactions')).filter((t) => t.user_id === 1 && t.type === 'gift_received')
    assert.match(received.at(-1).description, /^Points received from Zain for Nora/)

    // Opened again, the name lists its new supporter.
    await page.click('.vip-profile__ok')
    await page.click('.profile-card[data-celebrity="1"]')
    await page.waitForFunction(() => [...document.querySelectorAll('.vip-profile__gifter-name')].some((n) => n.textContent === 'Zain'))
    await page.click('.vip-profile__ok')
    await page.click('.nav-tab[data-tab="support"]')
    await page.waitForFunction(() => document.querySelector('.cs-home__points-value')?.textContent.trim() === '750')
    await page.close()
  })

  test('in Arabic: a picture added to a registered name becomes its picture; a refused change puts the old one back', async () => {
    const page = await env.openLauncher({ storage: { locale: 'ar' } })
    await signIn(page, 'sara@example.com', 'sara-pass-1')
    await tab(page, 'customer-profile')
    await page.click('.cs-names__row[data-name="1"] .kx-view-btn')
    await page.click('.cs-name__options-toggle')
    await page.click('.cs-name__menu [data-page="gallery"]')
    await page.waitForSelector('.cs-name-gallery__item')
    assert.equal(await text(page, '.cs-name-gallery__count'), 'الصور: 3 من 12')
    await page.setInputFiles('.cs-name-gallery__file', await pngFile(page, '#2563eb'))
    assert.deepEqual(await takeNotices(page, 2), [
      ['تنبيه', 'جارٍ رفع الصورة...'],
      ['تم بنجاح', 'تمت إضافة الصورة بنجاح!'],
    ])
    assert.equal(await text(page, '.cs-name-gallery__count'), 'الصور: 4 من 12')
    const added = await page.getAttribute('.cs-name-gallery__item', 'data-path')
    assert.match(added, /^\/uploads\/gallery\/.+\.png$/)

    await page.click('.cs-name-gallery__item:first-child .cs-name-gallery__set')
    await page.click('.kx-online-confirm .kx-modal-btn-confirm')
    assert.deepEqual(await takeNotice(page), ['تم بنجاح', 'تم تحديث صورة الملف الشخصي بنجاح!'])
    const logo = (await env.control('GET', 'state/vipProfiles/1')).logo
    assert.equal(logo, `${env.service.url}${added}`)

    await env.control('POST', 'scripts', {
      method: 'PUT',
      path: '/api/vip-profiles/1/customer-update',
      status: 500,
      body: { code: 'SERVER_ERROR', message: 'Try later' },
      times: 1,
    })
    await page.click('.cs-name-gallery__item:nth-child(2) .cs-name-gallery__set')
    await page.click('.kx-online-confirm .kx-modal-btn-confirm')
    assert.deepEqual(await takeNotice(page), ['خطأ', 'Failed to update profile picture: \u2068Try later\u2069'])
    await page.click('.cs-name__back')
    assert.equal(await page.getAttribute('.cs-names__row[data-name="1"] .cs-names__thumb', 'src'), logo)

    await page.click('.cs-names__row[data-name="1"] .kx-view-btn')
    await page.click('.cs-name__options-toggle')
    await page.click('.cs-name__menu [data-page="gallery"]')
    await page.waitForSelector(`.cs-name-gallery__item[data-path="${added}"]`)
    await page.click(`.cs-name-gallery__item[data-path="${added}"] .cs-name-gallery__delete`)
    await page.click('.kx-online-confirm .kx-modal-btn-confirm')
    assert.deepEqual(await takeNotice(page), ['تم بنجاح', 'تم حذف الصورة بنجاح!'])
    assert.equal(await page.$(`.cs-name-gallery__item[data-path="${added}"]`), null)
    assert.equal((await env.control('GET', 'state/vipProfiles/1')).gallery.length, 3)
    await page.close()
  })
})
