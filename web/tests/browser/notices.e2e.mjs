// Notices in a real browser. Nothing in the application raises a notice on its own yet and the page exposes
// nothing for tests, so the page is served by Vite's dev server, which serves every module at its own source
// path: importing "/src/shell/useNotifications.ts" from the test yields the very module instance the running
// application uses, and the notices appear in the application's own NotificationContainer.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { launchChromium } from './chromium.mjs'
import { startDevServer } from './devServer.mjs'

let site, origin, browser, page
before(async () => {
  site = await startDevServer()
  origin = site.origin
  browser = await launchChromium()
})
after(async () => {
  await browser?.close()
  await site?.close()
})

beforeEach(async () => {
  await page?.close()
  page = await browser.context.newPage()
  // No service runs here: every list the launcher loads at start comes back empty instead of failing, so the
  // only notices on screen are the ones a test queues.
  await page.route(/^https?:\/\/[^/]+:8787\/api\//, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '[]' }))
  await page.goto(`${origin}/`)
  await page.waitForFunction(() => !document.getElementById('app-splash') && document.querySelector('#app .chat-view'))
})

/** Queues notices through the application's own `notify`; each is [type, title, message?]. */
const notify = (...notices) =>
  page.evaluate(async (list) => {
    const { notify } = await import('/src/shell/useNotifications.ts')
    for (const [type, title, message] of list) notify[type](title, message)
  }, notices)

const alert = () => page.locator('.kx-dialog--alert')
const heading = () => alert().locator('.kx-dialog__heading').textContent()

describe('notices', () => {
  test('three notices show one after another, dismissed by OK, by "×" and by Escape', async () => {
    await notify(['success', 'Saved'], ['warning', 'Careful'], ['error', 'Failed'])
    assert.equal(await alert().count(), 1)
    assert.equal(await heading(), 'Saved')
    assert.equal(await page.evaluate(() => document.activeElement?.textContent.trim()), 'حسناً')

    await alert().getByRole('button', { name: 'حسناً' }).click()
    assert.equal(await heading(), 'Careful')
    await alert().locator('.kx-titlebar__close').click()
    assert.equal(await heading(), 'Failed')
    await page.keyboard.press('Escape')
    await alert().waitFor({ state: 'detached' })
  })

  test('a message keeps its line breaks and shows markup as text', async () => {
    await notify(['info', 'تنبيه', 'السطر الأول\nالسطر الثاني <b>ليس عريضاً</b>'])
    const message = alert().locator('.kx-dialog__message')
    assert.equal(await message.innerText(), 'السطر الأول\nالسطر الثاني <b>ليس عريضاً</b>')
    assert.equal(await message.locator('b').count(), 0)
  })

  test('a notice without a message shows its heading alone', async () => {
    await notify(['info', 'Heading only'])
    assert.equal(await heading(), 'Heading only')
    assert.equal(await alert().locator('.kx-dialog__message').count(), 0)
  })
})
