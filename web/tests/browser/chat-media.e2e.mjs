// The composer's media in Debian's Chromium: pictures made smaller before they are sent (PNG, GIF, JPEG), and a
// voice note recorded from the fake microphone that stops by itself at two minutes under a fake clock.
import { after, afterEach, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { guest, pngBytes, startChatEnvironment } from './chat-harness.mjs'

let env
before(async () => {
  env = await startChatEnvironment()
})
after(() => env?.close())
afterEach(() => env.reset())

const ROOM = 5
const owner = () => ({
  roomId: ROOM,
  roomToken: env.service.mintToken({ kind: 'room', roomId: ROOM, type: 'owner' }),
  user: { username: 'Majed', avatar: 1, type: 'owner' },
})

// A one-pixel GIF.
const GIF = 'R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=='

/** Runs shrinkChatImage in the page on a picture given as Base64 (or drawn there) and describes the result. */
function shrinkInPage(page, picture) {
  return page.evaluate(async ({ base64, type, name, draw }) => {
    let file
    if (draw) {
      const canvas = document.createElement('canvas')
      canvas.width = draw.width
      canvas.height = draw.height
      const ctx = canvas.getContext('2d')
      // Seeded noise: re-encoding it at a higher quality gives more bytes than the picked file has.
      let seed = 7
      const image = ctx.createImageData(draw.width, draw.height)
      for (let i = 0; i < image.data.length; i++) {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff
        image.data[i] = i % 4 === 3 ? 255 : seed & 255
      }
      ctx.putImageData(image, 0, 0)
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, type, draw.quality))
      file = new File([blob], name, { type })
    } else {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))
      file = new File([bytes], name, { type })
    }
    const result = await window.__chat.shrinkChatImage(file)
    const bitmap = await createImageBitmap(result)
    return { same: result === file, type: result.type, name: result.name, before: file.size, after: result.size, width: bitmap.width, height: bitmap.height }
  }, picture)
}

describe('pictures are made smaller before sending', () => {
  test('a PNG above 1280 pixels becomes a smaller PNG of 1280 on its longer side', async () => {
    const { page } = await env.openRoom(guest(ROOM, 'Ann'))
    const png = await pngBytes(2000, 1500)
    const result = await shrinkInPage(page, { base64: png.toString('base64'), type: 'image/png', name: 'big.png' })
    assert.deepEqual(
      { same: result.same, type: result.type, name: result.name, width: result.width, height: result.height },
      { same: false, type: 'image/png', name: 'big.png', width: 1280, height: 960 },
    )
    assert.ok(result.after < result.before)
  })

  test('a GIF is sent as picked', async () => {
    const { page } = await env.openRoom(guest(ROOM, 'Ann'))
    const result = await shrinkInPage(page, { base64: GIF, type: 'image/gif', name: 'dot.gif' })
    assert.deepEqual([result.same, result.width, result.height], [true, 1, 1])
  })

  test('a JPEG whose re-encoding is larger is sent as picked; a large one becomes a smaller JPEG', async () => {
    const { page } = await env.openRoom(guest(ROOM, 'Ann'))
    const small = await shrinkInPage(page, { type: 'image/jpeg', name: 'rough.jpg', draw: { width: 300, height: 200, quality: 0.1 } })
    assert.deepEqual([small.same, small.width, small.height], [true, 300, 200])
    const large = await shrinkInPage(page, { type: 'image/jpeg', name: 'large.jpg', draw: { width: 1600, height: 2000, quality: 1 } })
    assert.deepEqual([large.same, large.type, large.width, large.height], [false, 'image/jpeg', 1024, 1280])
    assert.ok(large.after < large.before)
  })
})

describe('voice notes', () => {
  test('a recording stops by itself at 2:00, says so, and is sent with its two minutes', async () => {
    const listener = await env.openRoom(guest(ROOM, 'Lou'))
    const { page, clientId } = await env.openRoom(owner(), { beforeLoad: (p) => p.clock.install() })
    await listener.page.waitForFunction(() => document.querySelectorAll('.user-item').length === 2)

    // The page's own clock, not this process's: on a busy machine the two drift apart by more than a second.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 5_000)
    await page.locator('.chat-composer__voice').click()
    await page.waitForSelector('.chat-composer__recording')
    assert.equal(await page.locator('.chat-composer__rec-time').textContent(), '0:00')

    // Two minutes pass at once, as if the lid of the machine had been closed meanwhile.
    await page.clock.fastForward(120_000)
    await page.waitForSelector('.chat-composer__voice-preview')
    assert.equal(await page.locator('.chat-composer__voice-preview .chat-composer__rec-time').textContent(), '2:00')
    await page.clock.runFor(100)
    await page.waitForFunction(() => document.body.textContent.includes('Voice notes can be up to 2 minutes long.'))

    // Let time flow again: the connection (timed out by the jump) comes back, and the note goes out.
    await page.clock.resume()
    await page.waitForFunction(() => window.__chat.session.state === 'in-room' && !document.querySelector('.conn-overlay'), null, { timeout: 60_000 })
    await page.locator('.kx-dialog button').first().click()
    await page.locator('.chat-composer__send').click()
    await listener.page.waitForSelector('.voice-message')
    assert.equal(await listener.page.locator('.voice-message__duration').textContent(), '2:00')
    const [sent] = env.received(clientId, 'chat:send').map((e) => e.payload)
    assert.equal(sent.audio.duration, 120)
    assert.match(sent.audio.dataUrl, /^data:audio\/webm;base64,/)
  })
})
