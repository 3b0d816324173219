// The launcher's pause banner in a real browser, following the flags of the service stand-in across CORS:
// the 30-s polling through the GET cache, the banner order, maintenance overriding everything.
import { after, before, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { startApiPage } from './fixtures/apiPage.mjs'

let env, page
before(async () => {
  env = await startApiPage()
})
after(() => env?.close())
beforeEach(async () => {
  await page?.close()
  await env.control('POST', 'reset')
})

const settingsRequests = async () =>
  (await env.control('GET', 'requests?method=GET&path=/api/system-settings')).requests.filter((r) => r.status !== null).length

/** Waits until the stand-in has answered `count` settings requests (giving up after 10 s of real time). */
async function answeredSettings(count) {
  const giveUp = Date.now() + 10_000
  while ((await settingsRequests()) < count) {
    if (Date.now() > giveUp) throw new Error(`the page sent fewer than ${count} settings requests`)
    await new Promise((resolve) => setTimeout(resolve, 20))
  }
}

const bannerOf = (p) =>
  p.evaluate(() => {
    const bar = document.querySelector('.kx-pause-banner')
    if (!bar) return null
    return {
      key: bar.dataset.pauseKey,
      look: [...bar.classList].find((c) => c.startsWith('kx-pause-banner--')),
      icon: bar.querySelector('.kx-pause-icon').textContent,
      title: bar.querySelector('.kx-pause-title').textContent.trim(),
      message: bar.querySelector('.kx-pause-message').textContent.trim(),
      background: getComputedStyle(bar).backgroundImage,
    }
  })

describe('pause banner', () => {
  test('a flag paused at the service shows at the second 30-s poll, because the first is served from the cache', async () => {
    page = await env.openPage({ clock: true })
    await page.evaluate(async () => (await import('/src/api/systemPause.ts')).useSystemPause())
    await answeredSettings(1)
    assert.equal(await bannerOf(page), null)

    await env.control('PUT', 'pause-flags', { room_join: { is_paused: true, message: 'Rooms reopen at 18:00' } })
    await page.clock.runFor(30_000)
    await answeredSettings(2)
    assert.equal(await bannerOf(page), null)

    await page.clock.runFor(30_000)
    await page.waitForSelector('.kx-pause-banner')
    assert.deepEqual(await bannerOf(page).then(({ background, ...rest }) => rest), {
      key: 'room_join',
      look: 'kx-pause-banner--paused',
      icon: '⚠',
      title: 'Joining rooms is paused',
      message: 'Rooms reopen at 18:00',
    })
  })

  test('maintenance overrides every other flag in red; clearing the flags removes the banner', async () => {
    await env.control('PUT', 'pause-flags', {
      voice: { is_paused: true },
      send_points: { is_paused: true, message: '  ' },
      maintenance_mode: { is_paused: true },
    })
    page = await env.openPage()
    const refresh = () =>
      page.evaluate(async () => {
        const { invalidateApiCache } = await import('/src/api/cache.ts')
        const { useSystemPause } = await import('/src/api/systemPause.ts')
        invalidateApiCache()
        await useSystemPause().refresh()
        return useSystemPause().isPaused('webcam')
      })

    assert.equal(await refresh(), true)
    const maintenance = await bannerOf(page)
    assert.equal(maintenance.look, 'kx-pause-banner--maintenance')
    assert.equal(maintenance.icon, '🛠')
    assert.equal(maintenance.message, 'The system is in maintenance mode. Please try again later.')
    assert.match(maintenance.background, /254, 226, 226/)

    await env.control('PUT', 'pause-flags', { maintenance_mode: { is_paused: false } })
    assert.equal(await refresh(), false)
    const paused = await bannerOf(page)
    assert.equal(paused.key, 'send_points')
    assert.equal(paused.message, 'Sending points is not available right now.')
    assert.match(paused.background, /254, 243, 199/)

    await env.control('PUT', 'pause-flags', { voice: false, send_points: false })
    await refresh()
    await page.waitForSelector('.kx-pause-banner', { state: 'detached' })
  })
})
