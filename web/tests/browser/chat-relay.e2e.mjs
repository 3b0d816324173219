// Two members in one room of the stand-in, each on a room page of its own with the chat: public messages go
// both ways, a private message opens an unread conversation with its sound, an own image shows once and takes
// the id the service acknowledged, a picture sent as a service path shows, and a reconnect loses nothing.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, pngBytes, startChatEnvironment } from './chat-harness.mjs'

let env
before(async () => {
  env = await startChatEnvironment()
})
after(() => env?.close())
afterEach(() => env.reset())

const ROOM = 3

async function twoMembers(first = guest(ROOM, 'Alice'), second = guest(ROOM, 'Bob')) {
  const alice = await env.openRoom(first)
  const bob = await env.openRoom(second)
  await alice.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)
  return { alice, bob }
}

async function write(page, text) {
  const field = page.locator('.chat-composer__input')
  await field.click()
  await field.pressSequentially(text)
  await field.press('Enter')
}

const waitForLine = (page, text) =>
  page.waitForFunction((t) => [...document.querySelectorAll('.chat-messages .message')].some((m) => m.textContent.includes(t)), text)

describe('room chat between two members', () => {
  test('public messages go both ways, with emoji pictures, and typing is announced', async () => {
    const { alice, bob } = await twoMembers()
    await alice.page.waitForFunction(() => document.querySelector('.chat-messages')?.textContent.includes('Bob joined the room'))

    await write(alice.page, 'Hello Bob :1.')
    await waitForLine(bob.page, 'Hello Bob')
    await waitForLine(alice.page, 'Hello Bob')
    const line = bob.page.locator('.chat-message').last()
    assert.equal(await line.locator('.message-sender').textContent(), 'Alice')
    assert.equal(await line.locator('img.message-emoji').getAttribute('alt'), ':1.')
    assert.deepEqual(
      env.received(alice.clientId, 'chat:typing').map((e) => e.payload),
      [{ typing: true }, { typing: false }],
    )

    await write(bob.page, 'Hi @alice')
    await waitForLine(alice.page, 'Hi @alice')
    // Each page draws its lines on its own frames: Bob's may come after Alice's.
    await waitForLine(bob.page, 'Hi @alice')
    assert.deepEqual(await env.lines(bob.page), ['Alice: Hello Bob', 'Bob: Hi @alice'])
    await alice.page.waitForFunction(() => window.__sounds.includes('/sounds/mention.mp3'))
  })

  test('a private message opens an unread conversation with its sound', async () => {
    const { alice, bob } = await twoMembers()
    await bob.page.locator('.user-item', { hasText: 'Alice' }).dblclick()
    await bob.page.waitForSelector('.chat-tab--private.active')
    await write(bob.page, 'just for you')
    await waitForLine(bob.page, 'just for you')

    const tab = alice.page.locator('.chat-tab--private')
    await tab.waitFor()
    assert.equal(await tab.locator('.chat-tab__name').textContent(), 'Bob')
    assert.ok((await tab.getAttribute('class')).includes('unread'))
    await alice.page.waitForFunction(() => window.__sounds.includes('/sounds/dm.mp3'))
    assert.deepEqual(await env.lines(alice.page).then((l) => l.some((x) => x.includes('just for you'))), false)

    await tab.click()
    await waitForLine(alice.page, 'just for you')
    assert.ok(!(await tab.getAttribute('class')).includes('unread'))
    assert.deepEqual(env.received(bob.clientId, 'chat:dm-send').map((e) => e.payload), [
      { toClientId: alice.clientId, content: 'just for you', textBold: false, textColor: '#1f0004' },
    ])
  })

  test('a like from the sender’s menu shows on the line for both, and the sender sees who liked it', async () => {
    const { alice, bob } = await twoMembers()
    await write(alice.page, 'like this')
    await waitForLine(bob.page, 'like this')
    await bob.page.locator('.chat-message .message-sender', { hasText: 'Alice' }).click()
    const like = bob.page.locator('.user-menu .chat-message-items__item')
    assert.equal((await like.textContent()).trim(), '❤ Like')
    await like.click()
    for (const page of [alice.page, bob.page]) {
      await page.waitForFunction(() => document.querySelector('.msg-like-badge')?.textContent === '❤ 1')
    }
    assert.ok((await bob.page.locator('.msg-like-badge').getAttribute('class')).includes('msg-like-badge--mine'))

    await alice.page.locator('.chat-message .message-sender', { hasText: 'Alice' }).click()
    await alice.page.locator('.user-menu .chat-message-items__item').click()
    await alice.page.waitForSelector('.chat-liked-list__item')
    assert.deepEqual(await alice.page.$$eval('.chat-liked-list__item', (items) => items.map((i) => i.textContent.trim())), ['Bob'])
  })

  test('an image shows at once, once, and takes the id the service acknowledged', async () => {
    const ownerToken = env.service.mintToken({ kind: 'room', roomId: ROOM, type: 'owner' })
    const { alice: owner, bob } = await twoMembers(
      { roomId: ROOM, roomToken: ownerToken, user: { username: 'Hassan', avatar: 2, type: 'owner' } },
      guest(ROOM, 'Bob'),
    )
    const picture = await pngBytes(64, 48)
    await owner.page.locator('.chat-composer__file').setInputFiles({ name: 'tiny.png', mimeType: 'image/png', buffer: picture })
    await owner.page.waitForSelector('.chat-composer__image-preview')
    await owner.page.locator('.chat-composer__input').fill('look at this')
    await owner.page.locator('.chat-composer__send').click()

    await bob.page.waitForSelector('.chat-message .message-image img')
    const theirs = await bob.page.$eval('.chat-message:has(.message-image)', (el) => ({
      id: el.dataset.messageId,
      src: el.querySelector('.message-image img').getAttribute('src'),
      text: el.querySelector('.message-text')?.textContent,
    }))
    assert.match(theirs.id, /^m-\d+$/)
    assert.match(theirs.src, new RegExp(`^${env.service.url}/uploads/chat/[\\w-]+\\.png$`))
    assert.equal(theirs.text, 'look at this')

    await owner.page.waitForFunction((id) => document.querySelector(`.chat-message[data-message-id="${id}"]`), theirs.id)
    const mine = await owner.page.$$eval('.chat-message:has(.message-image)', (els) =>
      els.map((el) => ({ id: el.dataset.messageId, src: el.querySelector('.message-image img').getAttribute('src'), optimistic: el.classList.contains('message--optimistic') })),
    )
    assert.deepEqual(mine, [{ id: theirs.id, src: theirs.src, optimistic: false }])
    await bob.page.waitForFunction(() => document.querySelector('.message-image img').naturalWidth === 64)
    // The picture went up made smaller (re-encoded), and the message names what went up.
    const [upload] = env.service.control.recorded().filter((r) => r.path === '/api/upload/chat-image')
    const uploaded = upload.body.files[0]
    assert.ok(uploaded.size < picture.length)
    assert.deepEqual(
      env.received(owner.clientId, 'chat:send').map((e) => e.payload),
      [{ content: 'look at this', image: { url: theirs.src, name: 'tiny.png', size: uploaded.size } }],
    )
  })

  test('a picture the service sends as a path on itself shows from the service', async () => {
    const alice = await env.openRoom(guest(ROOM, 'Alice'))
    const path = '/uploads/chat/sent-as-a-path.png'
    env.service.state.files.set(path, { contentType: 'image/png', data: await pngBytes(32, 24) })
    env.realtime.push({
      event: 'chat:message',
      roomId: ROOM,
      payload: { id: 'm-path', user: { clientId: 'elsewhere', username: 'Hassan' }, content: '', image: { url: path }, timestamp: Date.now() },
    })
    await alice.page.waitForFunction(() => document.querySelector('.chat-message .message-image img')?.naturalWidth === 32)
    assert.equal(await alice.page.locator('.chat-message .message-image img').getAttribute('src'), `${env.service.url}${path}`)
  })

  test('a voice note of two minutes’ size reaches the other member', async () => {
    const { alice, bob } = await twoMembers()
    // What two minutes of the recorder's default output come to, as a data URL.
    const sent = await alice.page.evaluate(() => {
      const dataUrl = `data:audio/webm;base64,${'A'.repeat(2_700_000)}`
      window.__chat.session.sendMessage('', null, { dataUrl, duration: 120, size: 2_000_000 })
      return dataUrl.length
    })
    assert.ok(sent > 2_000_000)
    await bob.page.waitForSelector('.voice-message')
    assert.equal(await bob.page.locator('.voice-message__duration').textContent(), '2:00')
    assert.equal(await alice.page.evaluate(() => window.__chat.session.state), 'in-room')
  })
})

describe('a busy public chat', () => {
  const from = { clientId: 'elsewhere', username: 'Hassan' }
  const say = (first, count) => {
    for (let i = first; i < first + count; i++)
      env.realtime.push({ event: 'chat:message', roomId: ROOM, payload: { id: `busy-${i}`, user: from, content: `busy line ${i}`, timestamp: Date.now() } })
  }
  /** Where a line stands in the area (its top, from the area's top), and whether the newest line is in view. */
  const view = (page, id) =>
    page.evaluate((lineId) => {
      const area = document.querySelector('.chat-messages')
      const box = area.getBoundingClientRect()
      const line = area.querySelector(`[data-message-id="${lineId}"]`)
      const last = [...area.querySelectorAll('.message')].at(-1).getBoundingClientRect()
      return {
        lineTop: line ? Math.round(line.getBoundingClientRect().top - box.top) : null,
        lastInView: last.bottom <= box.bottom + 0.5 && last.top >= box.top,
      }
    }, id)
  const firstInView = (page) =>
    page.evaluate(() => {
      const area = document.querySelector('.chat-messages')
      const top = area.getBoundingClientRect().top
      return [...area.querySelectorAll('.message')].find((m) => m.getBoundingClientRect().top >= top).dataset.messageId
    })

  test('keeps a reader at its end pinned there; one scrolled back keeps the lines in view until asking for the newest', async () => {
    const { page } = await env.openRoom(guest(ROOM, 'Alice'))
    const hasLine = (t) => waitForLine(page, t)

    say(0, 60)
    await hasLine('busy line 59')
    await page.waitForFunction(() => {
      const area = document.querySelector('.chat-messages')
      const last = [...area.querySelectorAll('.message')].at(-1).getBoundingClientRect()
      return last.bottom <= area.getBoundingClientRect().bottom + 0.5
    })
    assert.equal((await view(page, 'busy-59')).lastInView, true)

    // Scrolled back, new lines neither move what is read nor pull the reader down; the banner counts them.
    await page.locator('.chat-messages').hover()
    await page.mouse.wheel(0, -400)
    await page.waitForFunction(() => {
      const area = document.querySelector('.chat-messages')
      return [...area.querySelectorAll('.message')].at(-1).getBoundingClientRect().top > area.getBoundingClientRect().bottom
    })
    const reading = await firstInView(page)
    const before = await view(page, reading)
    assert.equal(before.lastInView, false)
    say(60, 30)
    await page.waitForFunction(() => document.querySelector('.new-messages-banner')?.textContent.includes('30'))
    await hasLine('busy line 89')
    const after = await view(page, reading)
    assert.equal(after.lineTop, before.lineTop)
    assert.equal(after.lastInView, false)

    await page.locator('.new-messages-banner').click()
    await page.waitForFunction(() => !document.querySelector('.new-messages-banner'))
    await page.waitForFunction(() => {
      const area = document.querySelector('.chat-messages')
      const last = [...area.querySelectorAll('.message')].at(-1)
      return last.textContent.includes('busy line 89') && last.getBoundingClientRect().bottom <= area.getBoundingClientRect().bottom + 0.5
    })
    say(90, 5)
    await hasLine('busy line 94')
    await page.waitForFunction(() => {
      const area = document.querySelector('.chat-messages')
      return [...area.querySelectorAll('.message')].at(-1).getBoundingClientRect().bottom <= area.getBoundingClientRect().bottom + 0.5
    })
  })

  test('a short conversation starts at the top of the area', async () => {
    const { page } = await env.openRoom(guest(ROOM, 'Alice'))
    say(0, 2)
    await waitForLine(page, 'busy line 1')
    const gap = await page.evaluate(() => {
      const area = document.querySelector('.chat-messages')
      return area.querySelector('.message').getBoundingClientRect().top - area.getBoundingClientRect().top
    })
    assert.ok(gap < 60, `the first line stands ${gap} px below the area's top`)
  })
})

describe('across a reconnect', () => {
  test('the draft outlives the connection box, which lets no key through; what was sent meanwhile shows once', async () => {
    const { alice, bob } = await twoMembers()
    const field = alice.page.locator('.chat-composer__input')
    await field.click()
    await field.pressSequentially('my draft')
    // The service stays away until Bob's message is in, so that it reaches Alice only through her rejoin.
    env.realtime.disconnect({ clientId: alice.clientId, refuseMs: 20_000 })
    await alice.page.waitForSelector('.conn-overlay')
    await alice.page.keyboard.type(' and more')
    await alice.page.keyboard.press('Enter')
    await write(bob.page, 'sent while Alice was away')
    await waitForLine(bob.page, 'sent while Alice was away')
    env.realtime.recorder.refuseFor(0)

    await alice.page.waitForSelector('.conn-overlay', { state: 'detached', timeout: 10_000 })
    await waitForLine(alice.page, 'sent while Alice was away')
    assert.equal(await field.inputValue(), 'my draft')
    assert.equal(env.received(alice.clientId, 'chat:send').length, 0)
    assert.deepEqual(
      (await env.lines(alice.page)).filter((line) => line.includes('while Alice')),
      ['Bob: sent while Alice was away'],
    )
  })
})
