// Screenshots of the launcher (with its menu's language list), the room login dialog with a notice that names
// the user, the customer area (its shop, purchased items and registered names), the Famous tab with a name's
// profile and gift dialogs, and a room window (also with its Me menu's language list open), in Arabic and in
// English, taken from the built host against the stand-in: for looking at how mixed Arabic and Latin texts
// read. The user enters as a guest named
// "ضيف تجربة Test Guest"; a member with a mixed name joins and writes, so the member list, the join notice,
// the welcome line and a chat line all hold mixed names.
//
// After ./scripts/build.sh, in a loopback-only network namespace (the stand-in takes the build's default
// service port, 8787):
//   unshare -n sh -c 'ip link set lo up; node tools/review/screenshots.mjs [folder]'
import { mkdirSync } from 'node:fs'
import { join, resolve } from 'node:path'
import { createService } from '../../service/src/server.mjs'
import { attachRealtime } from '../../service/src/realtime/index.mjs'
import { launchHost, makeHome, sleep, startDisplay, waitFor } from '../../web/tests/host/harness.mjs'

const folder = resolve(process.argv[2] ?? 'korvex-screenshots')
const GUEST = 'ضيف تجربة Test Guest'
const VISITOR = { clientId: 'review-visitor', username: 'نادية Nadia', type: 'guest', avatar: 12, permissions: null, vip: null }
const LOCALES = ['ar', 'en']

/** Runs a DOM action in the page (the host's engine predates what Playwright's own actions need). */
const inPage = (page, action, arg) => page.evaluate(action, arg)
const click = (page, selector) =>
  inPage(page, (s) => {
    const element = document.querySelector(s)
    if (!element) throw new Error(`nothing matches ${s}`)
    element.click()
  }, selector)
const until = (page, selector, what = selector) =>
  waitFor(() => inPage(page, (s) => !!document.querySelector(s), selector), { timeout: 20000, what })
const type = (page, selector, value) =>
  inPage(page, ([s, v]) => {
    const input = document.querySelector(s)
    input.value = v
    input.dispatchEvent(new Event('input', { bubbles: true }))
  }, [selector, value])

async function hover(page, selector) {
  const box = await inPage(page, (s) => {
    const r = document.querySelector(s).getBoundingClientRect()
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 }
  }, selector)
  await page.mouse.move(box.x, box.y)
}

async function shoot(page, name) {
  await sleep(400)
  const path = join(folder, `${name}.png`)
  await page.screenshot({ path })
  console.log(path)
}

async function roomWindow(context) {
  return waitFor(
    async () => {
      for (const page of context.pages()) {
        const ready = await page
          .evaluate(() => location.pathname === '/room' && Number(document.querySelector('.member-list')?.dataset.memberCount) > 0)
          .catch(() => false)
        if (ready) return page
      }
      return null
    },
    { timeout: 30000, what: 'the room window' },
  )
}

/** The customer's shop, purchased items and registered names, with a dialog of each. */
async function shopAndNames(page, locale) {
  const areaTab = (id) => click(page, `.cs-area__tab[data-tab="${id}"]`)
  const step = async (action, ready, name) => {
    await click(page, action)
    await until(page, ready)
    await shoot(page, `${name}-${locale}`)
  }
  await areaTab('buy-service')
  await until(page, '.cs-shop__row[data-service="1"]')
  await shoot(page, `shop-${locale}`)
  await step('.cs-shop__row[data-service="1"] .cs-buy-btn', '.kx-buy-room .buy-room-modal', 'shop-room')
  await click(page, '.kx-buy-room .kx-modal-close')
  await step('.cs-shop__row[data-service="7"] .cs-buy-btn', '.kx-buy-service .service-modal', 'shop-offer')
  await click(page, '.kx-buy-service .kx-modal-close')

  await areaTab('added-services')
  await until(page, '.cs-added__row')
  await shoot(page, `added-${locale}`)
  await click(page, '.cs-added__row .kx-view-btn')
  await until(page, '.kx-added-detail__grid')
  await step('.kx-added-detail__reveal', '.kx-added-detail__code.is-revealed', 'added-detail')
  await click(page, '.kx-added-detail-modal .kx-modal-btn-cancel')

  await areaTab('customer-profile')
  await until(page, '.cs-names__row[data-name="1"]')
  await shoot(page, `names-${locale}`)
  for (const name of ['edit', 'gallery', 'password']) {
    await step('.cs-names__row[data-name="1"] .kx-view-btn', '.cs-name__options-toggle', 'name')
    await click(page, '.cs-name__options-toggle')
    await step(`.cs-name__menu [data-page="${name}"]`, '.cs-name__heading', `name-${name}`)
    await click(page, '.cs-name__back')
  }
  await areaTab('home')
}

/** The Famous tab: the tiers, a search, a name's profile, the sender picker and the gift dialog. */
async function famous(page, locale) {
  await click(page, '.nav-tab[data-tab="celebrities"]')
  await until(page, '.profile-card[data-celebrity="1"]')
  await shoot(page, `famous-${locale}`)
  await type(page, '.nav-search__input', 'a')
  await until(page, '.celebrity-tier--results')
  await shoot(page, `famous-search-${locale}`)
  await type(page, '.nav-search__input', '')
  await until(page, '.profile-card[data-celebrity="3"]')
  await click(page, '.profile-card[data-celebrity="3"]')
  await until(page, '.celebrity-profile .vip-profile__name')
  await shoot(page, `famous-profile-${locale}`)
  await click(page, '.celebrity-profile__send')
  await until(page, '.kx-celeb-sender__choice[data-vip="1"]')
  await shoot(page, `famous-sender-${locale}`)
  await click(page, '.kx-celeb-sender__choice[data-vip="1"]')
  await until(page, '.kx-celeb-gift')
  await shoot(page, `famous-gift-${locale}`)
  await click(page, '.kx-celeb-gift .kx-modal-btn-cancel')
  await click(page, '.vip-profile__ok')
}

mkdirSync(folder, { recursive: true })
const service = await createService({ port: 8787 })
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
const display = await startDisplay()
const home = makeHome()
const host = await launchHost({ display: display.display, home })
try {
  const main = await host.pageFor('main')
  for (const locale of LOCALES) {
    await inPage(main, (l) => {
      localStorage.setItem('locale', l)
      localStorage.setItem('selectedCountryId', '1')
      location.reload()
    }, locale)
    await sleep(500)
    await until(main, '.room-list--rooms .room-item[data-room-id="1"]', 'the lobby')

    await click(main, '.menu-button')
    await hover(main, '.menu-item--language')
    await shoot(main, `launcher-${locale}`)
    await click(main, '.menu-button')

    await click(main, '.room-list--rooms .room-item[data-room-id="1"]')
    await until(main, '.login-dialog')
    await type(main, '#login-username', GUEST)
    await shoot(main, `login-${locale}`)
    await click(main, '.saved-login-action--delete')
    await until(main, '.kx-dialog--alert')
    await shoot(main, `login-notice-${locale}`)
    await click(main, '.kx-dialog--alert .kx-button')

    await click(main, '.login-button--login')
    const room = await roomWindow(host.context)
    realtime.push({ event: 'room:user-joined', payload: { user: { ...VISITOR, joinedAt: new Date().toISOString() } }, roomId: 1 })
    realtime.push({
      event: 'chat:message',
      payload: { id: `review-${locale}`, user: { clientId: VISITOR.clientId, username: VISITOR.username }, content: 'مرحباً everyone، 3 hello!', timestamp: Date.now() },
      roomId: 1,
    })
    await sleep(800)
    await shoot(room, `room-${locale}`)
    for (const item of ['.me-menu__button', '.me-menu__quick', '.me-menu__language']) await click(room, item)
    await shoot(room, `room-menu-${locale}`)
    const label = await room.evaluate(() => window.__KORVEX__.metadata.label)
    await main.evaluate((l) => window.__KORVEX__.invoke('plugin:window|close', { label: l }), label)
    await waitFor(async () => (await main.evaluate(() => window.__KORVEX__.invoke('plugin:window|get_all_windows'))).length === 1, {
      what: 'the room window closed',
    })

    await click(main, '.nav-tab[data-tab="support"]')
    if (locale === LOCALES[0]) {
      await until(main, '.cs-login__submit')
      await type(main, '.cs-login input[type="email"]', 'sara@example.com')
      await type(main, '.cs-login input[name="kx-cs-account-secret"]', 'sara-pass-1')
      await click(main, '.cs-login__submit')
    }
    await until(main, '.cs-home__points')
    await shoot(main, `customer-${locale}`)
    await shopAndNames(main, locale)
    await famous(main, locale)
    await click(main, '.nav-tab[data-tab="rooms"]')
  }
} finally {
  await host.stop()
  await display.stop()
  home.remove()
  if (!service.realtime) realtime.close()
  await service.close()
}
