// The update prompt of the built application in each of its states, against a stand-in host bridge and a
// stand-in update feed.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { launchChromium } from './chromium.mjs'
import { installFakeHostBridge } from './fakeHost.mjs'
import { serveDist } from './serve.mjs'

const RELEASE = { rid: 3, version: '1.8.0', currentVersion: '1.7.4', body: '', date: '' }
/** A mandatory download or installation under way: no buttons and no way out. */
const BARE = { buttons: [], closeX: false, glyph: 'i', title: '⬇ Korvex' }
const FAILED = { heading: 'Update error', buttons: ['Close', 'Retry'], closeX: true, glyph: '!', title: '⬇ Korvex' }

let server, browser
before(async () => {
  server = await serveDist()
  browser = await launchChromium()
})
after(async () => {
  await browser?.close()
  await server?.close()
})

let page
beforeEach(async () => {
  await page?.close()
  page = await browser.context.newPage()
})

/** Opens the launcher with the host offering `check` and the feed answering `feed` (null: 404). */
async function open({ check = { update: RELEASE }, feed = null, locale = 'en' } = {}) {
  await page.addInitScript((l) => localStorage.setItem('locale', l), locale)
  await page.addInitScript(installFakeHostBridge, { check })
  await page.route('**/korvex/updates/latest.json', (route) =>
    route.fulfill({
      status: feed ? 200 : 404,
      contentType: 'application/json',
      headers: { 'access-control-allow-origin': '*', 'cache-control': 'max-age=3600' },
      body: JSON.stringify(feed ?? {}),
    }),
  )
  await page.goto(`${server.origin}/`)
}

const prompt = () => page.locator('.kx-dialog--prompt')

/** What the prompt shows: heading, body text, buttons, whether it has the "×" and its glyph. */
async function seen() {
  await prompt().waitFor()
  return prompt().evaluate((box) => ({
    heading: box.querySelector('.kx-dialog__heading').textContent.trim(),
    buttons: [...box.querySelectorAll('.kx-dialog__buttons button')].map((b) => b.textContent.trim()),
    closeX: !!box.querySelector('.kx-titlebar__close'),
    glyph: box.querySelector('.kx-glyph').textContent.trim(),
    title: ['.kx-titlebar__icon', '.kx-titlebar__title'].map((s) => box.querySelector(s).textContent).join(' '),
  }))
}

const text = (selector) => prompt().locator(selector).innerText()
const calls = (command) => page.evaluate((c) => window.__fakeHost.calls.filter((x) => x.command === c), command)
const send = (message) => page.evaluate((m) => window.__fakeHost.send(m), message)

describe('update prompt', () => {
  test('an optional update offers Later, Close and Download & install; Later puts it away', async () => {
    await open({ check: { update: { ...RELEASE, body: 'Faster rooms\nFixed the camera' } } })
    assert.deepEqual(await seen(), {
      heading: 'Update available',
      buttons: ['Later', 'Close', 'Download & install'],
      closeX: true,
      glyph: 'i',
      title: '⬇ Korvex',
    })
    assert.equal(await text('.kx-update__versions'), 'v1.7.4 → v1.8.0')
    assert.equal(await text('.kx-update__notes'), 'Faster rooms\nFixed the camera')
    assert.equal(await prompt().locator('.kx-update__mandatory').count(), 0)
    await prompt().getByRole('button', { name: 'Later' }).click()
    await prompt().waitFor({ state: 'detached' })
  })

  for (const [how, name] of [
    ['Close', 'Close'],
    ['the title bar "×"', 'Close'],
  ]) {
    test(`${how} ends the program with exit code 0`, async () => {
      await open()
      await seen()
      const button =
        how === 'Close'
          ? prompt().locator('.kx-dialog__buttons').getByRole('button', { name })
          : prompt().locator('.kx-titlebar__close')
      await button.click()
      await page.waitForFunction(() => window.__fakeHost.calls.some((c) => c.command === 'plugin:process|exit'))
      assert.deepEqual((await calls('plugin:process|exit')).map((c) => c.args), [{ code: 0 }])
    })
  }

  test('a mandatory update offers only Download & install, then shows progress, installation and relaunches', async () => {
    await open({ feed: { mandatory: true, notes: 'From the feed' } })
    assert.deepEqual(await seen(), {
      heading: 'Update available',
      buttons: ['Download & install'],
      closeX: false,
      glyph: 'i',
      title: '⬇ Korvex',
    })
    assert.equal(await text('.kx-update__notes'), 'From the feed')
    assert.equal(await text('.kx-update__mandatory'), 'This is a mandatory update. You must install it to continue.')

    await prompt().getByRole('button', { name: 'Download & install' }).click()
    await page.waitForFunction(() => window.__fakeHost.download)
    await send({ event: 'Started', data: { contentLength: 2048 } })
    await send({ event: 'Progress', data: { chunkLength: 1024 } })
    await page.waitForFunction(() => document.querySelector('.kx-update__percent')?.textContent === '50%')
    assert.deepEqual(await seen(), { ...BARE, heading: 'Downloading update' })
    assert.equal(await text('.kx-update__bytes'), '1.0 KB / 2.0 KB')
    // The bar eases towards its new length; it arrives at half of its track.
    await page.waitForFunction(() => {
      const bar = document.querySelector('.kx-progress__bar')
      return Math.abs(bar.offsetWidth / bar.parentElement.clientWidth - 0.5) < 0.02
    })

    await send({ event: 'Finished' })
    await page.waitForFunction(() => document.querySelector('.kx-update__installing'))
    assert.deepEqual(await seen(), { ...BARE, heading: 'Installing update' })
    assert.equal(await text('.kx-update__installing'), 'Installing… the app will restart automatically.')
    assert.equal((await calls('plugin:process|restart')).length, 0)
    await page.evaluate(() => window.__fakeHost.download.resolve(null))
    await page.waitForFunction(() => window.__fakeHost.calls.some((c) => c.command === 'plugin:process|restart'))
  })

  test('a failed mandatory download offers Close and Retry, and the "×" is back', async () => {
    await open({ feed: { mandatory: true } })
    await seen()
    await prompt().getByRole('button', { name: 'Download & install' }).click()
    await page.waitForFunction(() => window.__fakeHost.download)
    await page.evaluate(() => window.__fakeHost.download.reject('signature verification failed: invalid signature'))
    await page.waitForFunction(() => document.querySelector('.kx-update__error'))
    assert.deepEqual(await seen(), FAILED)
    assert.equal(await text('.kx-update__error'), 'The update could not be verified. Please try again later.')
    assert.equal(await prompt().locator('.kx-update__error').evaluate((e) => getComputedStyle(e).color), 'rgb(220, 38, 38)')
  })

  test('a download without a content length counts bytes at 0 %', async () => {
    await open()
    await seen()
    await prompt().getByRole('button', { name: 'Download & install' }).click()
    await page.waitForFunction(() => window.__fakeHost.download)
    await send({ event: 'Started', data: {} })
    await send({ event: 'Progress', data: { chunkLength: 1536 } })
    await page.waitForFunction(() => document.querySelector('.kx-update__bytes')?.textContent.includes('1.5 KB'))
    assert.equal(await text('.kx-update__percent'), '0%')
    assert.equal(await text('.kx-update__bytes'), '1.5 KB / 0 B')
  })

  test('a failed check shows the network error; Retry checks again and "up to date" hides the prompt', async () => {
    await open({ check: { reject: 'error sending request for url (https://svc/korvex/updates/latest.json): refused' } })
    assert.deepEqual(await seen(), FAILED)
    assert.equal(
      await text('.kx-update__error'),
      'Could not connect to the update server. Please check your internet connection and try again.',
    )
    await page.evaluate(() => (window.__fakeHost.config.check = { update: null }))
    await prompt().getByRole('button', { name: 'Retry' }).click()
    await prompt().waitFor({ state: 'detached' })
    assert.equal((await calls('plugin:updater|check')).length, 2)
  })

  test('a release document or a package above the limit is named as such, in both languages', async () => {
    const feedTooLarge =
      'update endpoint https://svc/korvex/updates/latest.json sent a release document larger than 1048576 bytes'
    const cases = [
      ['en', { check: feedTooLarge }, 'The update server sent an update description that is too large. Please try again later.'],
      ['ar', { check: feedTooLarge }, 'أرسل خادم التحديثات وصفاً للتحديث أكبر من المسموح. يُرجى المحاولة مرة أخرى لاحقاً.'],
      [
        'en',
        { download: 'the update package is larger than the 536870912 bytes the updater accepts' },
        'The update package is larger than the updater accepts. Please try again later.',
      ],
    ]
    for (const [locale, failure, shown] of cases) {
      await page.close()
      page = await browser.context.newPage()
      await open({ locale, check: failure.check ? { reject: failure.check } : { update: RELEASE } })
      if (failure.download) {
        await seen()
        await prompt().locator('.kx-dialog__buttons button').last().click()
        await page.waitForFunction(() => window.__fakeHost.download)
        await page.evaluate((why) => window.__fakeHost.download.reject(why), failure.download)
      }
      await page.waitForFunction(() => document.querySelector('.kx-update__error'))
      assert.equal(await text('.kx-update__error'), shown, `${locale} ${Object.keys(failure)}`)
    }
  })

  test('speaks Arabic by default', async () => {
    await open({ locale: 'ar', feed: { notes: 'تحسينات في الغرف\nإصلاح الكاميرا' } })
    assert.deepEqual(await seen(), {
      heading: 'يتوفر تحديث جديد',
      buttons: ['لاحقاً', 'إغلاق', 'تنزيل وتثبيت'],
      closeX: true,
      glyph: 'i',
      title: '⬇ Korvex',
    })
  })
})
