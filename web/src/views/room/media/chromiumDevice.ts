// The device the room window's engines are made over. The windows run in Chromium only (the host's engine is
// Chromium 102; browser tests use a current Chromium), so the device gets mediasoup-client's handler for that
// Chromium by name, the one its own detection would pick, rather than the detection, which carries every other
// browser's handler into the window's scripts. mediasoup-client and the handler load when an engine first needs
// its device (the first voice heard or sent), not with the room page.
import type { Device } from 'mediasoup-client'

export type ChromiumHandler = 'Chrome111' | 'Chrome74'

/** The handler for a browser by its user agent: Chrome111 from Chromium 111 on, Chrome74 before (and unknown). */
export function chromiumHandlerFor(userAgent: string): ChromiumHandler {
  const major = Number(/(?:Chrome|Chromium)\/(\d+)\./.exec(userAgent)?.[1])
  return major >= 111 ? 'Chrome111' : 'Chrome74'
}

export async function createChromiumDevice(userAgent = navigator.userAgent): Promise<Device> {
  const [mediasoup, handler] = await Promise.all([
    import('mediasoup-client'),
    chromiumHandlerFor(userAgent) === 'Chrome111'
      ? import('mediasoup-client/handlers/Chrome111').then((m) => m.Chrome111)
      : import('mediasoup-client/handlers/Chrome74').then((m) => m.Chrome74),
  ])
  return new mediasoup.Device({ handlerFactory: handler.createFactory({}) })
}
