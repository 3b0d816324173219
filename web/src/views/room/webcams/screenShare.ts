// Sharing a monitor or a window through the desktop host. The web view's own screen capture is not used: the
// host lists the sources (with a picture of each) and streams the chosen one as JPEG frames over a channel;
// this module turns those frames into a live video track that the webcam engine publishes like a camera.
//
// Frames are drawn through the web view's track generator when it has one (each frame stamped with the
// microseconds since the capture started), else onto a canvas whose capture stream is the track. Either way
// only the newest frame counts: the channel overwrites one slot and the pump takes whatever is there when
// it is free, so a slow decoder drops frames instead of queueing them behind the live picture.
import type { CaptureEvent, Channel as HostChannel, ScreenSource } from '@/shell/host'

export type { ScreenSource } from '@/shell/host'

/** The frame rate of a share. */
export const SCREEN_SHARE_FPS = 12
const DEFAULT_FPS = 15
/** The canvas fallback's largest side, and the size of a source that reports none. */
export const CANVAS_MAX_SIDE = 1280
const UNKNOWN_SOURCE_SIZE = { width: 1920, height: 1080 }
const MIN_CANVAS_SIDE = 2
/** How long the pump waits before looking at an empty slot again. */
export const PUMP_IDLE_MS = 4

export interface ScreenCaptureHandle {
  /** A stream with one video track that shows the source. */
  stream: MediaStream
  /** Ends the capture; only the first call acts, and none after the host ended the capture itself. */
  stop(): void
  usingTrackGenerator: boolean
}

/** What this module needs of the host's bridge (typed wrappers of shell/host). */
export interface HostCapture {
  listSources(): Promise<unknown>
  start(source: Pick<ScreenSource, 'kind' | 'id'>, fps: number, channel: CaptureChannel): Promise<unknown>
  stop(): Promise<unknown>
  openChannel(onmessage: (message: CaptureEvent) => void): CaptureChannel
}

export interface CaptureChannel {
  close(): void
}

interface FrameWriter {
  write(frame: VideoFrame): Promise<void>
  close(): Promise<void>
}

interface Canvas2d {
  stream: MediaStream
  draw(bitmap: ImageBitmap): void
}

/** The web view's facilities, replaceable in tests. */
export interface CaptureEnvironment {
  isDesktopHost(): boolean
  loadHost(): Promise<HostCapture>
  /** A video track generator and its writer, or null when the web view has none. */
  trackGenerator(): { stream: MediaStream; writer: FrameWriter } | null
  videoFrame(bitmap: ImageBitmap, timestampUs: number): VideoFrame
  /** An opaque canvas of this size, filled black, and its capture stream at `fps`. */
  canvas(width: number, height: number, fps: number): Canvas2d
  decodeJpeg(bytes: Uint8Array): Promise<ImageBitmap>
  now(): number
  sleep(ms: number): Promise<void>
}

/** The canvas fallback's size for a source: scaled down to 1280 on its larger side, at least 2 px each. */
export function fallbackCanvasSize(width: unknown, height: unknown): { width: number; height: number } {
  const known = typeof width === 'number' && typeof height === 'number' && width > 0 && height > 0
  const w = known ? width : UNKNOWN_SOURCE_SIZE.width
  const h = known ? height : UNKNOWN_SOURCE_SIZE.height
  const scale = Math.min(1, CANVAS_MAX_SIDE / Math.max(w, h))
  return {
    width: Math.max(MIN_CANVAS_SIDE, Math.round(w * scale)),
    height: Math.max(MIN_CANVAS_SIDE, Math.round(h * scale)),
  }
}

const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/

/** A source's picture as a PNG data URL, only when its thumbnail is well-formed Base64; else null. */
export function thumbnailUrl(source: Pick<ScreenSource, 'thumbnail'>): string | null {
  const b64 = source.thumbnail
  return typeof b64 === 'string' && b64.length % 4 === 0 && BASE64.test(b64) ? `data:image/png;base64,${b64}` : null
}

const isSource = (value: unknown): value is ScreenSource => {
  const s = value as Partial<ScreenSource> | null
  return (
    typeof s === 'object' &&
    s !== null &&
    (s.kind === 'screen' || s.kind === 'window') &&
    typeof s.id === 'number' &&
    Number.isFinite(s.id)
  )
}

function base64Bytes(b64: string): Uint8Array {
  const text = atob(b64)
  const bytes = new Uint8Array(text.length)
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i)
  return bytes
}

const hostText = (error: unknown): string =>
  typeof error === 'string' ? error : error instanceof Error ? error.message : String(error)

export function createScreenShare(env: CaptureEnvironment) {
  // Loaded once and kept; a failed load is forgotten, so the next call tries again.
  let hostLoad: Promise<HostCapture> | null = null
  function host(): Promise<HostCapture> {
    if (!hostLoad) {
      hostLoad = env.loadHost()
      hostLoad.catch(() => {
        hostLoad = null
      })
    }
    return hostLoad
  }

  /** The host's monitors and windows; an empty list outside the host and on any failure. */
  async function listScreenSources(): Promise<ScreenSource[]> {
    if (!env.isDesktopHost()) return []
    try {
      const listed = await (await host()).listSources()
      return Array.isArray(listed) ? listed.filter(isSource) : []
    } catch {
      return []
    }
  }

  async function startNativeScreenCapture(source: ScreenSource, fps = DEFAULT_FPS): Promise<ScreenCaptureHandle> {
    if (!env.isDesktopHost()) throw new Error('screen capture needs the desktop host')
    const capture = await host()

    let writer: FrameWriter | null = null
    let draw: ((bitmap: ImageBitmap) => void) | null = null
    let stream: MediaStream
    const generator = env.trackGenerator()
    if (generator) {
      writer = generator.writer
      stream = generator.stream
    } else {
      const size = fallbackCanvasSize(source.width, source.height)
      const canvas = env.canvas(size.width, size.height, fps)
      draw = canvas.draw
      stream = canvas.stream
    }

    let slot: string | null = null
    let ended = false
    const startedAt = env.now()
    const channel = capture.openChannel((message) => {
      if (message?.event === 'ended') ended = true
      else if (!ended && message?.event === 'frame' && typeof message.data?.b64 === 'string') slot = message.data.b64
    })

    async function show(b64: string): Promise<void> {
      let bitmap: ImageBitmap | null = null
      try {
        bitmap = await env.decodeJpeg(base64Bytes(b64))
        if (ended) return
        if (writer) {
          const frame = env.videoFrame(bitmap, Math.floor((env.now() - startedAt) * 1000))
          try {
            await writer.write(frame)
          } catch {
            // A frame the track does not take is skipped.
          } finally {
            frame.close()
          }
        } else {
          draw?.(bitmap)
        }
      } catch {
        // A frame that cannot be decoded is skipped.
      } finally {
        bitmap?.close()
      }
    }

    async function pump(): Promise<void> {
      while (!ended) {
        const b64 = slot
        if (b64 === null) {
          await env.sleep(PUMP_IDLE_MS)
          continue
        }
        slot = null
        await show(b64)
      }
      channel.close()
    }

    const stopTracks = () => stream.getTracks().forEach((t) => t.stop())
    void pump()
    try {
      await capture.start({ kind: source.kind, id: source.id }, fps, channel)
    } catch (error) {
      ended = true
      stopTracks()
      throw new Error(`start_screen_capture failed: ${hostText(error)}`, { cause: error })
    }

    return {
      stream,
      usingTrackGenerator: writer !== null,
      stop() {
        if (ended) return
        ended = true
        capture.stop().catch(() => {})
        writer?.close().catch(() => {})
        stopTracks()
      },
    }
  }

  return { listScreenSources, startNativeScreenCapture }
}

type GeneratorCtor = new (init: { kind: 'video' }) => MediaStreamTrack & { writable: WritableStream<VideoFrame> }

/** The web view's own facilities and the host's typed capture commands. */
export function browserCaptureEnvironment(): CaptureEnvironment {
  return {
    isDesktopHost: () => typeof window !== 'undefined' && !!window.__KORVEX__,
    async loadHost() {
      const { Channel, isDesktopHost, screenCapture } = await import('@/shell/host')
      if (!isDesktopHost()) throw new Error('not running inside the desktop host')
      return {
        listSources: screenCapture.listSources,
        start: (source, fps, channel) => screenCapture.start(source, fps, channel as HostChannel<CaptureEvent>),
        stop: screenCapture.stop,
        openChannel: (onmessage) => new Channel<CaptureEvent>(onmessage),
      }
    },
    trackGenerator() {
      const Generator = (globalThis as { MediaStreamTrackGenerator?: GeneratorCtor }).MediaStreamTrackGenerator
      if (typeof Generator !== 'function' || typeof VideoFrame !== 'function') return null
      const track = new Generator({ kind: 'video' })
      return { stream: new MediaStream([track]), writer: track.writable.getWriter() }
    },
    videoFrame: (bitmap, timestamp) => new VideoFrame(bitmap, { timestamp }),
    canvas(width, height, fps) {
      const canvas = document.createElement('canvas')
      canvas.width = width
      canvas.height = height
      const context = canvas.getContext('2d', { alpha: false })
      if (!context) throw new Error('no 2d canvas')
      context.fillStyle = '#000'
      context.fillRect(0, 0, width, height)
      return {
        stream: canvas.captureStream(fps),
        draw: (bitmap) => context.drawImage(bitmap, 0, 0, width, height),
      }
    },
    decodeJpeg: (bytes) => createImageBitmap(new Blob([bytes as BlobPart], { type: 'image/jpeg' })),
    now: () => performance.now(),
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  }
}

let windowShare: ReturnType<typeof createScreenShare> | null = null
const windowScreenShare = () => (windowShare ??= createScreenShare(browserCaptureEnvironment()))

/** The host's monitors and windows (an empty list outside the host or on any failure). */
export const listScreenSources = () => windowScreenShare().listScreenSources()

/** Streams a source into a live video track (12 frames a second for a share). */
export const startNativeScreenCapture = (source: ScreenSource, fps?: number) =>
  windowScreenShare().startNativeScreenCapture(source, fps)
