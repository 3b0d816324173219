// Mixed Arabic and Latin texts in the launcher, its room login dialog and a room window, in both languages,
// checked on the page's text nodes rather than on pixels: every text node holding one of a few known mixed
// names either sits in an element that isolates exactly that name, or carries the name between the Unicode
// isolates; and the sentence around the name reads in the window's language.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { startLauncherEnv } from './launcher-env.mjs'
import { guest, roomPath } from './room-harness.mjs'

const GUEST = 'ضيف تجربة Test Guest'
const VISITOR = 'نادية Nadia'
const MIXED_ROOM = 'صالة Jasmine 24'
const DIRECTION = { ar: 'rtl', en: 'ltr' }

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

/**
 * How each text node holding `name` (inside the elements matching `within`) isolates it: "element" when its
 * innermost element holding exactly the name isolates for direction (<bdi>, a dir attribute, unicode-bidi),
 * "marks" when the name stands between FSI and PDI, else "none"; with the class of the text's element and the
 * direction of the sentence around the name (the isolating element's parent, or the text's own element).
 */
const isolationOf = (p, name, within = 'body') =>
  p.evaluate(
    ([text, selector]) => {
      const ISOLATING = ['isolate', 'isolate-override', 'plaintext']
      const found = []
      for (const root of document.querySelectorAll(selector)) {
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT)
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          if (!node.data.includes(text)) continue
          const where = node.parentElement.className || node.parentElement.tagName
          if (node.data.includes(`\u2068${text}\u2069`)) {
            found.push({ where, by: 'marks', sentence: getComputedStyle(node.parentElement).direction })
            continue
          }
          let holder = node.parentElement
          while (holder && holder.textContent.trim() !== text) holder = holder.parentElement
          const isolated = !!holder && ISOLATING.includes(getComputedStyle(holder).unicodeBidi)
          found.push({ where, by: isolated ? 'element' : 'none', sentence: isolated ? getComputedStyle(holder.parentElement).direction : null })
        }
      }
      return found
    },
    [name, within],
  )

async function assertAllIsolated(p, name) {
  const all = await isolationOf(p, name)
  assert.ok(all.length > 0, `"${name}" is not on the page`)
  assert.deepEqual(all.filter(({ by }) => by === 'none'), [], `"${name}" is not isolated everywhere`)
}

for (const locale of ['ar', 'en']) {
  const dir = DIRECTION[locale]

  describe(`in ${locale === 'ar' ? 'Arabic' : 'English'}`, () => {
    test('the launcher: room and country names are isolated, and the totals read right for their numbers', async () => {
      env.service.state.db.rooms.find((room) => room.id === 2).name = MIXED_ROOM
      page = await env.openLauncher({ storage: { locale, selectedCountryId: '1' } })
      await page.waitForSelector('.room-list--rooms .room-item[data-room-id="2"]')
      await assertAllIsolated(page, MIXED_ROOM)
      await assertAllIsolated(page, 'Syria')

      const totals = await page.$$eval('.korvex-footer__totals > span:not([aria-hidden])', (spans) => spans.map((s) => s.textContent))
      const vip = await page.$eval('.country-item--vip .country-item__meta', (el) => el.textContent.trim())
      assert.deepEqual(
        [...totals.map((t) => t.replace(/\d+/, 'N')), vip],
        locale === 'ar' ? ['الغرف: N', 'المستخدمون: N', '👥 الغرف: 4'] : ['N rooms', 'N users', '👥 4 rooms'],
      )
    })

    test('the room login dialog: a notice naming the user holds the name isolated in a sentence of the language', async () => {
      page = await env.openLauncher({ storage: { locale, selectedCountryId: '1' } })
      await page.click('.room-list--rooms .room-item[data-room-id="1"]')
      await page.fill('#login-username', GUEST)
      await page.click('.saved-login-action--delete')
      await page.waitForSelector('.kx-dialog--alert .kx-dialog__message')
      assert.deepEqual(await isolationOf(page, GUEST), [{ where: 'kx-dialog__message', by: 'marks', sentence: dir }])
    })

    test('a room window: the member rows, the welcome line, a join notice and a chat line set the names apart', async () => {
      page = await env.browser.context.newPage()
      await page.addInitScript((value) => localStorage.setItem('locale', value), locale)
      await page.goto(`${env.origin}${roomPath(guest(1, GUEST))}`)
      await page.waitForFunction(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0, null, { timeout: 60_000 })
      const visitor = { clientId: 'visitor-1', username: VISITOR, type: 'guest', avatar: 12, permissions: null, vip: null }
      env.realtime.push({ event: 'room:user-joined', payload: { user: { ...visitor, joinedAt: new Date().toISOString() } }, roomId: 1 })
      env.realtime.push({
        event: 'chat:message',
        payload: { id: 'mixed-1', user: { clientId: visitor.clientId, username: VISITOR }, content: 'مرحباً everyone', timestamp: Date.now() },
        roomId: 1,
      })
      await page.waitForSelector('.chat-message .message-sender')

      await assertAllIsolated(page, GUEST)
      await assertAllIsolated(page, VISITOR)
      assert.deepEqual(await isolationOf(page, GUEST, '.member-list'), [{ where: 'user-item__name', by: 'element', sentence: dir }])
      // The seeded welcome is Arabic and reads right to left in both languages, the name a unit inside it.
      assert.deepEqual(await isolationOf(page, GUEST, '.welcome-message'), [{ where: 'welcome-name', by: 'element', sentence: 'rtl' }])
      // Joined: the sentence is ours, so it reads in the window's language whichever script the name opens with.
      assert.deepEqual(await isolationOf(page, VISITOR, '.system-notification'), [{ where: 'notification-username', by: 'element', sentence: dir }])

      // A line of the other script and a voice note stand on the window's side, beside their author's name.
      const other = locale === 'ar' ? 'hello everyone, a line in English' : 'مرحباً بالجميع، سطر بالعربية'
      for (const [id, body] of [['other-script', { content: other }], ['voice', { audio: { dataUrl: 'data:audio/webm;base64,AAAA', duration: 3 } }]]) {
        env.realtime.push({ event: 'chat:message', payload: { id, user: { clientId: visitor.clientId, username: VISITOR }, timestamp: Date.now(), ...body }, roomId: 1 })
      }
      await page.waitForSelector('[data-message-id="voice"] .voice-message')
      const sides = await page.evaluate((rtl) => {
        const start = (el) => (rtl ? el.getBoundingClientRect().right : el.getBoundingClientRect().left)
        return ['other-script', 'voice'].map((id) => {
          const line = document.querySelector(`[data-message-id="${id}"]`)
          const body = line.querySelector('.message-text, .voice-message')
          return Math.round(Math.abs(start(body) - start(line.querySelector('.message-avatar'))))
        })
      }, dir === 'rtl')
      assert.deepEqual(sides, [0, 0], 'each body starts where its author’s picture does')
      assert.equal(await page.$eval('[data-message-id="other-script"] .message-text', (el) => getComputedStyle(el).direction), locale === 'ar' ? 'ltr' : 'rtl')
    })
  })
}
