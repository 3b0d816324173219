import { describe, expect, test } from 'vitest'
import type { CaptureEvent, ScreenSource } from '@/shell/host'
import {
  createScreenShare,
  fallbackCanvasSize,
  thumbnailUrl,
  type CaptureEnvironment,
  type HostCapture,
} from './screenShare'

const SOURCE: ScreenSource = { kind: 'screen', id: 7, name: 'Monitor', width: 1920, height: 1080, thumbnail: '' }
const b64 = (text: string) => btoa(text)

/** A fake host and web view: records the host commands, the decodes, the frames written and drawn. */
function capture({ generator = true, startFails = null as string | null, loadFails = 0 } = {}) {
  const commands: string[] = []
  const decoded: string[] = []
  const written: Array<{ text: string; timestamp: number }> = []
  const drawn: string[] = []
  const canvases: Array<[number, number, number]> = []
  const stopped: string[] = []
  let deliver: (message: CaptureEvent) => void = () => {}
  let clock = 0
  let loads = 0
  let writerClosed = false
  const track = (name: string) => ({ stop: () => stopped.push(name) })

  const host: HostCapture = {
    async listSources() {
      commands.push('list_screen_sources')
      return [SOURCE, { kind: 'window', id: 'x' }, { kind: 'window', id: 9, name: 'Editor', width: 800, height: 600, thumbnail: '' }]
    },
    async start(source, fps) {
      commands.push(`start_screen_capture ${source.kind} ${source.id} ${fps}`)
      if (startFails) throw startFails
      return null
    },
    async stop() {
      commands.push('stop_screen_capture')
      return null
    },
    openChannel(onmessage) {
      deliver = onmessage
      return { close() {} }
    },
  }
  const env: CaptureEnvironment = {
    isDesktopHost: () => true,
    async loadHost() {
      loads += 1
      if (loads <= loadFails) throw new Error('bridge not ready')
      return host
    },
    trackGenerator: () =>
      generator
        ? {
            stream: { getTracks: () => [track('generated')] } as unknown as MediaStream,
            writer: {
              write: async (frame: VideoFrame) => {
                const { text, timestamp } = frame as unknown as { text: string; timestamp: number }
                written.push({ text, timestamp })
              },
              close: async () => {
                writerClosed = true
              },
            },
          }
        : null,
    videoFrame: (bitmap, timestamp) =>
      ({ text: (bitmap as unknown as { text: string }).text, timestamp, close() {} }) as unknown as VideoFrame,
    canvas(width, height, fps) {
      canvases.push([width, height, fps])
      return {
        stream: { getTracks: () => [track('canvas')] } as unknown as MediaStream,
        draw: (bitmap) => drawn.push((bitmap as unknown as { text: string }).text),
      }
    },
    async decodeJpeg(bytes) {
      const text = String.fromCharCode(...bytes)
      decoded.push(text)
      if (text === 'broken') throw new Error('not a JPEG')
      return { text, close() {} } as unknown as ImageBitmap
    },
    now: () => clock,
    sleep: () => new Promise((resolve) => setTimeout(resolve, 0)),
  }
  const share = createScreenShare(env)
  return {
    share,
    commands,
    decoded,
    written,
    drawn,
    canvases,
    stopped,
    frame: (text: string) => deliver({ event: 'frame', data: { b64: b64(text), width: 960, height: 540 } }),
    end: () => deliver({ event: 'ended' }),
    advance: (ms: number) => {
      clock += ms
    },
    loads: () => loads,
    writerClosed: () => writerClosed,
  }
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 5))

describe('the capture pump', () => {
  test('two frames before the pump wakes: only the newer one is decoded and written, stamped in µs since start', async () => {
    const c = capture()
    const handle = await c.share.startNativeScreenCapture(SOURCE, 12)
    c.advance(41.6667)
    c.frame('first')
    c.frame('second')
    await tick()

    expect(c.decoded).toEqual(['second'])
    expect(c.written).toEqual([{ text: 'second', timestamp: 41666 }])
    expect(handle.usingTrackGenerator).toBe(true)
    expect(c.commands).toEqual(['start_screen_capture screen 7 12'])
    handle.stop()
  })

  test('a frame that cannot be decoded is skipped and the next one still shows', async () => {
    const c = capture({ generator: false })
    const handle = await c.share.startNativeScreenCapture(SOURCE)
    c.frame('broken')
    await tick()
    c.frame('good')
    await tick()

    expect(c.drawn).toEqual(['good'])
    expect(c.canvases).toEqual([[1280, 720, 15]])
    handle.stop()
  })

  test('a stop ends the host capture once, closes the writer and stops the track; later frames are not drawn', async () => {
    const c = capture()
    const handle = await c.share.startNativeScreenCapture(SOURCE, 12)
    handle.stop()
    handle.stop()
    c.frame('late')
    await tick()

    expect(c.commands.filter((x) => x === 'stop_screen_capture')).toHaveLength(1)
    expect([c.writerClosed(), c.stopped, c.decoded]).toEqual([true, ['generated'], []])
  })

  test('"ended" from the host freezes the picture; the user\'s stop afterwards sends no stop command', async () => {
    const c = capture()
    const handle = await c.share.startNativeScreenCapture(SOURCE, 12)
    c.frame('last')
    await tick()
    c.end()
    c.frame('after the end')
    await tick()
    handle.stop()

    expect(c.written.map((f) => f.text)).toEqual(['last'])
    expect(c.commands).toEqual(['start_screen_capture screen 7 12'])
  })

  test('a start the host refuses ends the pump, stops the track and fails with the host text', async () => {
    const c = capture({ startFails: 'Monitor not found' })
    await expect(c.share.startNativeScreenCapture(SOURCE, 12)).rejects.toThrow('start_screen_capture failed: Monitor not found')
    c.frame('never')
    await tick()
    expect([c.stopped, c.decoded]).toEqual([['generated'], []])
  })
})

describe('sources', () => {
  test.each([
    ['a 1920×1080 monitor', 1920, 1080, { width: 1280, height: 720 }],
    ['a source of unknown size', 0, undefined, { width: 1280, height: 720 }],
    ['a 100×1 window', 100, 1, { width: 100, height: 2 }],
    ['a tall 1000×4000 window', 1000, 4000, { width: 320, height: 1280 }],
    ['a small 640×480 window', 640, 480, { width: 640, height: 480 }],
  ])('the canvas fallback for %s', (_case, width, height, size) => {
    expect(fallbackCanvasSize(width, height)).toEqual(size)
  })

  test.each([
    ['checked Base64', 'iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    ['no thumbnail', '', null],
    ['text that would leave the data URL', 'AAAA"><img src=x onerror=alert(1)>', null],
    ['Base64 of a wrong length', 'iVBORw0KGgo', null],
  ])('a thumbnail of %s', (_case, thumbnail, url) => {
    expect(thumbnailUrl({ thumbnail })).toBe(url)
  })

  test('listing keeps well-formed sources; a failed host load is tried again by the next call', async () => {
    const c = capture({ loadFails: 1 })
    expect(await c.share.listScreenSources()).toEqual([])
    const listed = await c.share.listScreenSources()
    await c.share.listScreenSources()

    expect(listed.map((s) => `${s.kind}:${s.id}`)).toEqual(['screen:7', 'window:9'])
    expect(c.loads()).toBe(2)
  })

  test('outside the host nothing is listed and nothing can be captured', async () => {
    const share = createScreenShare({ isDesktopHost: () => false } as CaptureEnvironment)
    expect(await share.listScreenSources()).toEqual([])
    await expect(share.startNativeScreenCapture(SOURCE)).rejects.toThrow(/desktop host/)
  })
})
