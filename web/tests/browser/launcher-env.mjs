// What the launcher's browser tests need: the service stand-in (REST and realtime) on a free loopback port, the
// web application pointed at it (the test command's shared build, whose answers name this stand-in, or a dev
// server for a file run on its own), and Chromium. Tests read what the pages show and what the stand-in saw,
// never the application's modules.
import { controlClient, startAppServer } from './devServer.mjs'
import { createService } from '../../../service/src/server.mjs'
import { attachRealtime } from '../../../service/src/realtime/index.mjs'
import { launchChromium } from './chromium.mjs'


/** The stand-in with its realtime side (attached here unless the stand-in already brings it). */
export async function startStandIn(options = {}) {
  const service = await createService(options)
  if (!service.realtime && service.server.listeners('upgrade').length > 0) {
    throw new Error('the stand-in attaches its realtime side itself: expose it as service.realtime for these tests')
  }
  const realtime =
    service.realtime ?? attachRealtime(service.server, service.state, { events: service.events, gateTimeoutMs: 20_000 })
  const close = service.close
  return {
    service,
    realtime,
    async close() {
      if (!service.realtime) realtime.close()
      await close()
    },
  }
}

/** The notice on screen (title, message), dismissed. */
export async function takeNotice(page) {
  await page.waitForSelector('.kx-dialog--alert')
  const notice = await page.$eval('.kx-dialog--alert', (el) => [
    el.querySelector('.kx-dialog__heading').textContent.trim(),
    el.querySelector('.kx-dialog__message')?.textContent.trim() ?? '',
  ])
  await page.keyboard.press('Escape')
  await page.waitForSelector('.kx-dialog--alert', { state: 'detached' })
  return notice
}

export async function startLauncherEnv() {
  const standIn = await startStandIn()
  const { service } = standIn
  const site = await startAppServer(service.url)
  const origin = site.origin
  const browser = await launchChromium()

  const control = controlClient(service.url)

  /**
   * A new tab on the launcher, with local storage prepared before the application starts (locale, favourites,
   * chosen country), waiting until the lobby shows its lists.
   */
  async function openLauncher({ storage = {}, session = {}, path = '/' } = {}) {
    const page = await browser.context.newPage()
    await page.addInitScript(
      ([local, sess]) => {
        if (sessionStorage.getItem('__launcherTestSeeded')) return
        sessionStorage.setItem('__launcherTestSeeded', '1')
        // Every test starts as a first start: the tabs of one browser share local storage.
        localStorage.clear()
        for (const [k, v] of Object.entries(local)) localStorage.setItem(k, v)
        for (const [k, v] of Object.entries(sess)) sessionStorage.setItem(k, v)
      },
      [{ locale: 'en', ...storage }, session],
    )
    await page.goto(`${origin}${path}`)
    await page.waitForFunction(() => !document.getElementById('app-splash') && document.querySelector('.korvex-chat'))
    await page.waitForSelector('.country-list')
    return page
  }

  return {
    service,
    realtime: standIn.realtime,
    origin,
    browser,
    control,
    openLauncher,
    async close() {
      await browser.close()
      await site.close()
      await standIn.close()
    },
  }
}

/** The notices shown one after another (each replaces the last in the same box), dismissed. */
export async function takeNotices(page, count) {
  const seen = []
  for (let i = 0; i < count; i++) {
    await page.waitForSelector('.kx-dialog--alert')
    const notice = await page.$eval('.kx-dialog--alert', (el) => [
      el.querySelector('.kx-dialog__heading').textContent.trim(),
      el.querySelector('.kx-dialog__message')?.textContent.trim() ?? '',
    ])
    seen.push(notice)
    await page.keyboard.press('Escape')
    await page.waitForFunction(
      (shown) => document.querySelector('.kx-dialog--alert .kx-dialog__message')?.textContent.trim() !== shown,
      notice[1],
    )
  }
  return seen
}

/** Signs a customer in on the Customer Service tab and waits for the home tab's summary. */
export async function signInCustomer(page, email, password) {
  await page.click('.nav-tab[data-tab="support"]')
  await page.fill('input[name="kx-cs-account-address"]', email)
  await page.fill('input[name="kx-cs-account-secret"]', password)
  await page.click('.cs-login__submit')
  await page.waitForSelector('.cs-home')
  await page.waitForFunction(() => document.querySelector('.cs-home__earning-id')?.textContent.startsWith('KX-'))
}

/** A small PNG of one colour, made by the page's own canvas, as a file to pick. */
export async function pngFile(page, colour) {
  const base64 = await page.evaluate((fill) => {
    const canvas = document.createElement('canvas')
    canvas.width = canvas.height = 24
    const ctx = canvas.getContext('2d')
    ctx.fillStyle = fill
    ctx.fillRect(0, 0, 24, 24)
    return canvas.toDataURL('image/png').split(',')[1]
  }, colour)
  return { name: `${colour.slice(1)}.png`, mimeType: 'image/png', buffer: Buffer.from(base64, 'base64') }
}
