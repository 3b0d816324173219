// A hostile corpus against the chat: members whose names are markup, messages that are markup, pictures and
// voice notes from addresses that run script, colours that smuggle declarations, and notices of every kind
// carrying all of it. Every page counts script it runs in `window.__xss`; the count must stay 0 while every
// hostile text is shown as written.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, startChatEnvironment } from './chat-harness.mjs'

let env
before(async () => {
  env = await startChatEnvironment()
})
after(() => env?.close())
afterEach(() => env.reset())

const ROOM = 10

const NAMES = [
  '<img src=x onerror=__xss++>',
  '"><svg onload=__xss++>',
  '<script>__xss++</script>',
  '<iframe src=javascript:parent.__xss++>',
]
const TEXTS = [
  '<img src=x onerror=__xss++>',
  '</div><script>__xss++</script>',
  ':1.<img src=x onerror=__xss++>:2.',
  '<a href="javascript:__xss++">click</a>',
]
const ATTACKER = '<img src=y onerror=__xss++>'

async function write(page, text) {
  const field = page.locator('.chat-composer__input')
  await field.fill(text)
  await field.press('Enter')
}

/** A text as the page reads it: emoji codes are pictures. */
const asShown = (text) => text.replace(/:\d+\./g, '')
const bodyText = (page) => page.evaluate(() => document.body.textContent)

describe('a hostile corpus', () => {
  test('runs no script anywhere, and every hostile text shows as written', async () => {
    const members = []
    for (const name of NAMES) members.push(await env.openRoom(guest(ROOM, name)))
    const [first] = members
    await first.page.waitForFunction((n) => document.querySelectorAll('.user-item').length === n, NAMES.length)

    // Members write markup, one after the other (the one-second rule is per window).
    for (const [i, m] of members.entries()) await write(m.page, TEXTS[i])
    for (const text of TEXTS) {
      await first.page.waitForFunction((t) => document.querySelector('.chat-messages').textContent.includes(t), asShown(text))
    }
    assert.equal(await first.page.locator('.chat-message', { hasText: asShown(TEXTS[2]) }).locator('img.message-emoji').count(), 2)

    // The service relays whatever it is given.
    const push = (event, payload, to = {}) => env.realtime.push({ event, payload, roomId: ROOM, ...to })
    push('chat:message', {
      id: 'evil-1',
      user: { clientId: 'ghost', username: ATTACKER },
      content: '<svg/onload=__xss++>',
      timestamp: Date.now(),
      textColor: 'red;background-image:url("javascript:__xss++")',
      image: { url: 'javascript:__xss++', dataUrl: 'data:text/html,<script>parent.__xss++</script>' },
      audio: { dataUrl: 'data:text/html,<script>parent.__xss++</script>', duration: 3 },
    })
    push('chat:message', {
      id: 'evil-2',
      user: { clientId: 'ghost', username: ATTACKER },
      content: 'picture',
      timestamp: Date.now(),
      image: { dataUrl: 'data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg" onload="parent.__xss++"/>' },
    })
    push('chat:broadcast', { actorUsername: ATTACKER, content: TEXTS[1] })
    push('chat:points-transfer-notice', { fromUsername: ATTACKER, toUsername: NAMES[1], amount: 250 })
    push('chat:kicked', { targetClientId: 'ghost', targetUsername: ATTACKER, actorUsername: NAMES[2] })
    push('room:user-joined', {
      user: { clientId: 'vip-ghost', username: `${ATTACKER}!`, type: 'guest', vip: { id: 9, typeWeight: 'bold', typeName: NAMES[3], typeLogo: 'javascript:__xss++' } },
    })
    push('room:design-updated', { design: { welcome: `${TEXTS[0]} %NAME% :3.`, title: ATTACKER }, actorUsername: ATTACKER })
    push('chat:account-action', { actorClientId: first.clientId, actorUsername: ATTACKER, username: NAMES[1], action: 'added' }, { clientId: first.clientId })
    push('chat:dm-message', { id: 'evil-dm', from: { clientId: 'ghost', username: ATTACKER }, to: first.clientId, content: TEXTS[0], timestamp: Date.now() }, { clientId: first.clientId })
    push('chat:dm-failed', { code: 'DM_REJECTED_BY_USER', targetUsername: ATTACKER }, { clientId: first.clientId })

    const page = first.page
    await page.waitForSelector('.chat-dm-rejected')
    assert.equal(await page.locator('.chat-dm-rejected').textContent(), `\u2068${ATTACKER}\u2069 does not accept private messages.`)
    await page.locator('.chat-modal__ok').click()
    await page.waitForFunction(() => document.querySelector('.welcome-message'))
    assert.equal((await page.locator('.welcome-message').textContent()).trim(), `${TEXTS[0]} ${NAMES[0]}`)

    // Open what there is to open: the menus of a hostile sender present and of one who is not, the private
    // tab, the area menu.
    await page.locator('.chat-message .message-sender', { hasText: NAMES[1] }).first().click()
    await page.waitForSelector('.user-menu .chat-message-items')
    await page.locator('.chat-message .message-sender', { hasText: ATTACKER }).first().click()
    await page.waitForSelector('.chat-like-menu')
    await page.locator('.chat-tab--private').click()
    await page.waitForFunction((t) => document.querySelector('.chat-messages').textContent.includes(t), TEXTS[0])
    await page.locator('.chat-tab--public').click()
    await page.locator('.chat-messages').click({ button: 'right', position: { x: 20, y: 20 } })
    await page.waitForSelector('.chat-area-menu')

    const text = await bodyText(page)
    for (const hostile of [...NAMES, ...TEXTS, ATTACKER, '<svg/onload=__xss++>']) assert.ok(text.includes(asShown(hostile)), hostile)
    assert.ok(text.includes(`Message from ${ATTACKER}${TEXTS[1]}`))
    assert.ok(text.includes(`${ATTACKER} was kicked by ${NAMES[2]}`))
    assert.ok(text.includes(`${ATTACKER} added the account ${NAMES[1]}`))

    const shown = await page.evaluate(() => ({
      foreign: document.querySelectorAll('#app script, #app iframe, #app svg [onload], #app [onerror], #app a[href^="javascript"]').length,
      pictures: [
        ...[...document.querySelectorAll('.chat-messages img')].map((img) => img.getAttribute('src')),
        // A sender's picture is the background of its mark, the only url() a line's style carries.
        ...[...document.querySelectorAll('.chat-messages .message-avatar')].map((el) => /^url\("(.*)"\)$/.exec(el.style.backgroundImage)?.[1] ?? el.style.backgroundImage),
      ],
      voices: document.querySelectorAll('.chat-messages .voice-message').length,
      smuggledColour: [...document.querySelectorAll('.chat-messages [style]:not(.message-avatar)')].some((el) => el.getAttribute('style').includes('url')),
    }))
    assert.equal(shown.foreign, 0)
    assert.equal(shown.voices, 0)
    assert.equal(shown.smuggledColour, false)
    const unexpected = shown.pictures.filter(
      (src) => !/^((?:\/src\/assets\/avatars\/avatar-\d+|\/assets\/avatar-\d+-[\w-]+)\.png|\/img\/simles\/\d\/\d+\.gif|\/images\/crown\.png|data:image\/svg\+xml,.*|https?:\/\/127\.0\.0\.1:\d+\/javascript:__xss\+\+)$/.test(src),
    )
    assert.deepEqual(unexpected, [])

    // Every picture has had its chance to fail; then a planted one proves the counter counts.
    for (const m of members) {
      await m.page.waitForFunction(() => [...document.images].every((img) => img.complete))
      assert.equal(await m.page.evaluate(() => window.__xss), 0)
    }
    await page.evaluate(() => {
      const probe = document.createElement('div')
      probe.innerHTML = '<img src=x onerror=__xss++>'
      document.body.append(probe)
    })
    await page.waitForFunction(() => window.__xss > 0)
    assert.equal(await page.evaluate(() => window.__xss), 1)
  })
})
