import { describe, expect, it } from 'vitest'
import { chromiumHandlerFor } from './chromiumDevice'

describe('the handler a room window device gets', () => {
  it.each([
    ['the host (Qt WebEngine, Chromium 102)', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36', 'Chrome74'],
    ['Chromium 110', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/110.0.0.0 Safari/537.36', 'Chrome74'],
    ['Chromium 111', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/111.0.0.0 Safari/537.36', 'Chrome111'],
    ['Debian Chromium 156, headless', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.7680.0 Safari/537.36', 'Chrome111'],
    ['Edge 120', 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0', 'Chrome111'],
    ['no Chromium version at all', 'Mozilla/5.0', 'Chrome74'],
  ])('%s: %s', (_name, userAgent, handler) => {
    expect(chromiumHandlerFor(userAgent)).toBe(handler)
  })
})
