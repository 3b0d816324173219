// The built page in a plain browser: the splash, the first start's locale, both routes, page-wide keys.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { launchChromium } from './chromium.mjs'
import { distDir, serveDist } from './serve.mjs'

const WELCOME = 'أهلاً بكم في عالم متميز'
const ENTERING = 'جاري الدخول للغرفة'

let server
before(async () => {
  server = await serveDist()
})
after(() => server?.close())

const splashOf = (page) =>
  page.evaluate(() => {
    const splash = document.getElementById('app-splash')
    const logo = splash.querySelector('.app-splash__logo')
    const tagline = splash.querySelector('.app-splash__tagline')
    return {
      room: splash.classList.contains('is-room'),
      logo: getComputedStyle(logo).display === 'none' ? null : logo.textContent,
      tagline: tagline.textContent,
      taglineSize: getComputedStyle(tagline).fontSize,
      background: getComputedStyle(document.body).backgroundColor,
      title: document.title,
    }
  })

describe('splash, painted by the page before any application script', () => {
  let browser, page
  before(async () => {
    browser = await launchChromium()
    page = await browser.context.newPage()
    // Without the application's scripts the splash stays, so what shows is the page's own doing.
    await page.route('**/assets/*.js', (route) => route.abort())
  })
  after(() => browser?.close())

  test('the launcher variant greets with the logo', async () => {
    await page.goto(`${server.origin}/`)
    assert.deepEqual(await splashOf(page), {
      room: false,
      logo: 'Korvex',
      tagline: WELCOME,
      taglineSize: '18px',
      background: 'rgb(14, 22, 38)',
      title: 'korvex-app',
    })
  })

  test('a path containing "/room" shows the room variant without the logo', async () => {
    await page.goto(`${server.origin}/room?p=eyJyb29tSWQiOjd9`)
    assert.deepEqual(await splashOf(page), {
      room: true,
      logo: null,
      tagline: ENTERING,
      taglineSize: '26px',
      background: 'rgb(14, 22, 38)',
      title: 'korvex-app',
    })
  })
})

describe('boot', () => {
  const booted = (page, view) =>
    page.waitForFunction((v) => !document.getElementById('app-splash') && !!document.querySelector(`#app .${v}`), view)

  for (const [stored, expected] of [
    [null, 'ar'],
    ['en', 'en'],
    ['fr', 'ar'],
  ]) {
    test(`a start with the stored locale ${JSON.stringify(stored)} comes up in "${expected}"`, async () => {
      const browser = await launchChromium()
      try {
        const page = await browser.context.newPage()
        // Only the top document of the first load: the fingerprint library's frames run init scripts too.
        if (stored !== null)
          await page.addInitScript((value) => {
            if (window === window.top && !sessionStorage.getItem('seeded')) {
              sessionStorage.setItem('seeded', '1')
              localStorage.setItem('locale', value)
            }
          }, stored)
        await page.goto(`${server.origin}/`)
        await booted(page, 'chat-view')
        assert.deepEqual(
          await page.evaluate(() => [localStorage.getItem('locale'), document.documentElement.lang]),
          [expected, expected],
        )
      } finally {
        await browser.close()
      }
    })
  }

  test('a window loads its own language only; a switch loads the other before its texts show, with no key between', async () => {
    const browser = await launchChromium()
    try {
      const page = await browser.context.newPage()
      let englishAsked
      const englishRequested = new Promise((resolve) => (englishAsked = resolve))
      let releaseEnglish
      const englishHeld = new Promise((resolve) => (releaseEnglish = resolve))
      await page.route('**/assets/catalogue.en-*.js', async (route) => {
        englishAsked()
        await englishHeld
        await route.continue()
      })
      await page.goto(`${server.origin}/`)
      await booted(page, 'chat-view')
      const catalogues = () =>
        page.evaluate(() =>
          performance
            .getEntriesByType('resource')
            .map((e) => /\/assets\/catalogue\.(ar|en)-/.exec(e.name)?.[1])
            .filter(Boolean)
            .sort(),
        )
      assert.deepEqual(await catalogues(), ['ar'])

      // Every text the page shows from here on, to catch a catalogue key standing in for one.
      await page.evaluate(() => {
        window.keysShown = []
        const key = /^\s*(?:chat|common|menu|updater|systemPause|withdrawal)\.[A-Za-z0-9_.]+\s*$/
        const look = (node) => {
          const text = node.nodeType === Node.TEXT_NODE ? node.data : node.textContent
          if (key.test(text ?? '')) window.keysShown.push(text)
          if (node.nodeType === Node.ELEMENT_NODE) node.querySelectorAll('*').forEach((el) => key.test(el.textContent) && window.keysShown.push(el.textContent))
        }
        new MutationObserver((records) => {
          for (const r of records) {
            if (r.type === 'characterData') look(r.target)
            r.addedNodes.forEach(look)
          }
        }).observe(document.body, { subtree: true, childList: true, characterData: true })
      })
      const arabicTitle = await page.locator('.menu-button').getAttribute('aria-label')
      // Clicked as DOM events: without a service the lobby's load-failure notices cover the page.
      await page.locator('.menu-button').dispatchEvent('click')
      await page.locator('.menu-submenu__item[lang="en"]').dispatchEvent('click')
      await englishRequested
      assert.deepEqual(
        [await page.evaluate(() => document.documentElement.lang), await page.locator('.menu-button').getAttribute('aria-label')],
        ['ar', arabicTitle],
      )
      releaseEnglish()
      await page.waitForFunction(() => document.documentElement.lang === 'en')
      assert.equal(await page.locator('.menu-button').getAttribute('aria-label'), 'Menu')
      assert.deepEqual(await page.evaluate(() => [window.keysShown, localStorage.getItem('locale')]), [[], 'en'])
      assert.deepEqual(await catalogues(), ['ar', 'en'])
    } finally {
      await browser.close()
    }
  })

  test('the room route boots its own view, and the splash leaves the page', async () => {
    const browser = await launchChromium()
    try {
      const page = await browser.context.newPage()
      await page.goto(`${server.origin}/room?p=eyJyb29tSWQiOjd9`)
      await booted(page, 'room-view')
      assert.equal(await page.locator('.chat-view').count(), 0)
      // What a room page shows at first needs neither the management panel (its frame's class) nor the media
      // stack (its SDP grammar): both load when first used.
      const scripts = await page.evaluate(() =>
        performance
          .getEntriesByType('resource')
          .map((e) => new URL(e.name).pathname)
          .filter((p) => p.endsWith('.js')),
      )
      const holding = (marker) => scripts.filter((p) => readFileSync(join(distDir, p), 'utf8').includes(marker))
      assert.deepEqual([holding('rmp-sidebar'), holding('rtcp-fb')], [[], []])
    } finally {
      await browser.close()
    }
  })

  test('reload, source, save, print and developer-tools keys and the context menu are suppressed', async () => {
    const browser = await launchChromium()
    try {
      const page = await browser.context.newPage()
      await page.goto(`${server.origin}/`)
      await booted(page, 'chat-view')
      await page.evaluate(() => {
        window.seen = []
        for (const type of ['keydown', 'contextmenu']) {
          document.addEventListener(type, (e) => window.seen.push(`${e.key ?? type}:${e.defaultPrevented}`))
        }
      })
      const keys = ['Control+r', 'Control+Shift+R', 'Control+Shift+I', 'Control+Shift+KeyC', 'F12', 'F11', 'Control+c', 'a']
      for (const key of keys) await page.keyboard.press(key)
      await page.mouse.click(300, 300, { button: 'right' })
      const seen = await page.evaluate(() => window.seen.filter((s) => !/^(Control|Shift):/.test(s)))
      assert.deepEqual(seen, [
        'r:true',
        'R:true',
        'I:true',
        'C:true',
        'F12:true',
        'F11:false',
        'c:false',
        'a:false',
        'contextmenu:true',
      ])
    } finally {
      await browser.close()
    }
  })
})

describe('the bundle', () => {
  test('carries the 66 avatar pictures as files of its own, not inside the scripts every window parses', () => {
    const assets = readdirSync(join(distDir, 'assets'))
    assert.equal(assets.filter((name) => /^avatar-\d+-.*\.png$/.test(name)).length, 66)
    const pictures = join(distDir, '..', 'src', 'assets', 'avatars')
    const encoded = readdirSync(pictures).map((name) => readFileSync(join(pictures, name)).toString('base64'))
    const scripts = assets.filter((name) => name.endsWith('.js')).map((name) => readFileSync(join(distDir, 'assets', name), 'utf8'))
    assert.equal(encoded.filter((picture) => scripts.some((script) => script.includes(picture))).length, 0)
  })

  test('ships no test fake of the media library', () => {
    const assets = readdirSync(join(distDir, 'assets')).filter((name) => name.endsWith('.js'))
    assert.deepEqual(assets.filter((name) => readFileSync(join(distDir, 'assets', name), 'utf8').includes('FakeMediaStreamTrack')), [])
  })
})
