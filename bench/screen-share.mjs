#!/usr/bin/env node
// Screen sharing through the built desktop host on Xvfb (1920×1080), watched by a member in Debian's
// Chromium: how long a change on the shared screen takes to reach the viewer, what decoding costs per frame,
// and that a page which falls behind drops frames instead of queueing them.
//
// A room window of the host shares the whole monitor at 12 frames a second. A layer over that window changes
// colour at known moments; the host's frames arrive in the sharing page over its bridge (timed there), the
// page turns them into a track (the web engine's track generator), and the viewer's
// requestVideoFrameCallback reads the colour of each frame it presents. Per colour change:
//   screen → viewer:      the change painted in the sharing window → the viewer presents it;
//   host frame → viewer:  the first host frame that shows it arrives in the sharing page → the viewer presents it.
// Decoding: the JPEG of each host frame (960×540, decoded again after the run, as the page's pump does) and
// the viewer's VP8 (its receiver's decode time per frame). Midway the sharing page's main thread is blocked
// for 400 ms once: afterwards the delay must return to where it was, because the page takes only the newest
// frame.
// Usage: node bench/screen-share.mjs [seconds]   (default 20; needs ./scripts/build.sh; run it in a
// loopback-only network namespace: the stand-in takes port 8787)
import { cpus, loadavg } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
const web = join(root, 'web')
const { createService } = await import(join(root, 'service/src/server.mjs'))
const { attachRealtime } = await import(join(root, 'service/src/realtime/index.mjs'))
const { launchChromium } = await import(join(web, 'tests/browser/chromium.mjs'))
const { keepPeerConnections, MEDIA_CHROMIUM_ARGS } = await import(join(web, 'tests/browser/fixtures/mediaPage.mjs'))
const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))
const { launchHost, makeHome, startDisplay, waitFor } = await import(join(web, 'tests/host/harness.mjs'))
const { roomPath } = await import('./roomLoad.mjs')

const SECONDS = Number(process.argv[2] ?? 20)
const ROOM = 12
const FLIP_MS = 700
const STALL_MS = 400
const PALETTE = [
  [230, 20, 20],
  [20, 200, 40],
  [30, 40, 230],
  [240, 220, 20],
  [220, 30, 220],
  [20, 210, 220],
]
const LONG = { timeout: 30_000, interval: 200 }
const roomUrl = (username) => roomPath({ roomId: ROOM, user: { username, avatar: 2, type: 'guest' } })
const click = (page, selector) => page.evaluate((s) => document.querySelector(s).click(), selector)

/** In a page: the palette entry nearest to an RGB sample, or -1 when none is near. */
function nearestColour(palette, r, g, b) {
  let best = -1
  let bestDistance = 90 * 90 * 3
  palette.forEach(([pr, pg, pb], i) => {
    const d = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2
    if (d < bestDistance) [best, bestDistance] = [i, d]
  })
  return best
}

/** In a page: the totals of its video RTP streams of one type ("outbound-rtp" or "inbound-rtp"). */
async function videoTotals(type) {
  const totals = {}
  for (const pc of window.__peerConnections ?? []) {
    for (const report of (await pc.getStats()).values()) {
      if (report.type !== type || report.kind !== 'video') continue
      for (const key of ['framesEncoded', 'totalEncodeTime', 'packetsSent', 'totalPacketSendDelay', 'framesDecoded', 'totalDecodeTime', 'jitterBufferDelay', 'jitterBufferEmittedCount']) {
        if (typeof report[key] === 'number') totals[key] = (totals[key] ?? 0) + report[key]
      }
    }
  }
  return totals
}

const stats = (values) => {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b)
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]
  return sorted.length ? { n: sorted.length, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1] } : null
}
const fmt = (s, unit = 'ms') => (s ? `median ${s.median.toFixed(1)} ${unit}, p95 ${s.p95.toFixed(1)} ${unit}, worst ${s.worst.toFixed(1)} ${unit} (${s.n})` : 'no samples')

const service = await createService({ port: 8787 })
const realtime = service.realtime ?? attachRealtime(service.server, service.state, { events: service.events })
let display, home, host, site, browser
try {
  display = await startDisplay()
  home = makeHome()
  host = await launchHost({
    display: display.display,
    home,
    env: { QTWEBENGINE_CHROMIUM_FLAGS: '--use-fake-device-for-media-stream --allow-loopback-in-peer-connection' },
  })
  const main = await host.pageFor('main')
  await main.evaluate(() => localStorage.setItem('locale', 'en'))
  await host.context.addInitScript(keepPeerConnections)
  const label = `room-${ROOM}-${Date.now()}-1`
  await main.evaluate(
    ([l, url]) =>
      window.__KORVEX__.invoke('plugin:webview|create_webview_window', { label: l, url, title: 'Korvex', width: 1280, height: 800, decorations: false, center: true }),
    [label, roomUrl('Sharer')],
  )
  const sharer = await host.pageFor(label)
  site = await serveDist()
  browser = await launchChromium({ args: MEDIA_CHROMIUM_ARGS })
  const viewer = await browser.context.newPage()
  await viewer.addInitScript(() => localStorage.setItem('locale', 'en'))
  await viewer.addInitScript(keepPeerConnections)
  await viewer.goto(`${site.origin}${roomUrl('Viewer')}`)
  for (const page of [sharer, viewer]) {
    await waitFor(() => page.evaluate(() => document.querySelectorAll('.user-item').length === 2), { ...LONG, what: 'both members' })
  }

  // The sharing page notes every host frame as it arrives over the bridge (and keeps it for the decode figures).
  await sharer.evaluate(() => {
    window.__frames = []
    const transport = window.qt.webChannelTransport
    const deliver = transport.onmessage
    transport.onmessage = function (message) {
      const text = typeof message?.data === 'string' ? message.data : ''
      if (text.includes('__channel') && text.includes('frame')) {
        const at = performance.timeOrigin + performance.now()
        try {
          const outer = JSON.parse(text)
          const inner = JSON.parse(outer.args?.[1] ?? 'null')
          if (inner?.message?.event === 'frame') window.__frames.push({ at, b64: inner.message.data.b64 })
        } catch {
          // Not a frame.
        }
      }
      return deliver.call(this, message)
    }
  })

  // Share the monitor: the panel opens on the camera first, then the screen option and the monitor's tile.
  await click(sharer, '.camera-button')
  await waitFor(() => sharer.evaluate(() => document.querySelector('.camera-panel__video')?.readyState >= 2), { ...LONG, what: 'camera' })
  await sharer.evaluate(() => {
    for (const [selector, value] of [['.camera-panel__policy', 'accept'], ['.camera-panel__source', '__screen-share__']]) {
      const select = document.querySelector(selector)
      select.value = value
      select.dispatchEvent(new Event('change'))
    }
  })
  await waitFor(() => sharer.evaluate(() => document.querySelectorAll('.kx-ss-tile').length > 0 && !document.querySelector('.kx-ss-cooldown')), {
    ...LONG,
    what: 'the monitor listed, after the cooldown',
  })
  await click(sharer, '.kx-ss-tile')
  // The layer whose colour changes, over the whole sharing window (the panel moved out of its way).
  await sharer.evaluate(() => {
    const layer = Object.assign(document.createElement('div'), { id: 'bench-layer' })
    Object.assign(layer.style, { position: 'fixed', inset: '0', zIndex: 99999, pointerEvents: 'none', background: 'rgb(0,0,0)' })
    document.body.appendChild(layer)
  })

  await waitFor(
    () =>
      viewer.evaluate(() => {
        const row = [...document.querySelectorAll('.user-item')].find((r) => r.querySelector('.user-item__name').textContent === 'Sharer')
        return !!row?.querySelector('.user-item__slot--camera')
      }),
    { ...LONG, what: 'the share announced' },
  )
  await viewer.locator('.user-item', { hasText: 'Sharer' }).click({ button: 'right' })
  await viewer.locator('.user-menu__item', { hasText: 'View webcam' }).click()
  await viewer.locator('.webcam-viewer__size', { hasText: 'x4' }).click()
  await waitFor(() => viewer.evaluate(() => (document.querySelector('.webcam-viewer__video')?.getVideoPlaybackQuality().totalVideoFrames ?? 0) > 5), {
    ...LONG,
    what: 'the viewer playing',
  })

  // The viewer reads the centre of every frame it presents.
  await viewer.evaluate((source) => (window.__nearest = source), nearestColour.toString())
  await viewer.evaluate((palette) => {
    const video = document.querySelector('.webcam-viewer__video')
    const canvas = Object.assign(document.createElement('canvas'), { width: 1, height: 1 })
    const g = canvas.getContext('2d', { willReadFrequently: true })
    const nearest = new Function(`return ${window.__nearest}`)()
    window.__seen = []
    const onFrame = (_now, meta) => {
      const at = performance.timeOrigin + performance.now()
      g.drawImage(video, video.videoWidth / 2, video.videoHeight / 2, 1, 1, 0, 0, 1, 1)
      const [r, gr, b] = g.getImageData(0, 0, 1, 1).data
      window.__seen.push({ at, colour: nearest(palette, r, gr, b), presented: meta.presentedFrames })
      video.requestVideoFrameCallback(onFrame)
    }
    video.requestVideoFrameCallback(onFrame)
  }, PALETTE)
  await sharer.evaluate(() => (window.__frames.length = 0))

  // Colour changes, each painted in a frame of the sharing window; one 400-ms stall of its main thread midway.
  const flips = []
  const total = Math.floor((SECONDS * 1000) / FLIP_MS)
  for (let i = 0; i < total; i++) {
    const colour = i % PALETTE.length
    const at = await sharer.evaluate(
      ([rgb, stall]) =>
        new Promise((done) =>
          requestAnimationFrame(() => {
            document.getElementById('bench-layer').style.background = `rgb(${rgb.join(',')})`
            requestAnimationFrame((t) => {
              done(performance.timeOrigin + t)
              if (stall) {
                const until = performance.now() + stall
                while (performance.now() < until);
              }
            })
          }),
        ),
      [PALETTE[colour], i === Math.floor(total / 2) ? STALL_MS : 0],
    )
    flips.push({ colour, at, stalled: i === Math.floor(total / 2) })
    await new Promise((r) => setTimeout(r, FLIP_MS))
  }
  await new Promise((r) => setTimeout(r, 1500))

  const seen = await viewer.evaluate(() => window.__seen)
  const sent = await sharer.evaluate(videoTotals, 'outbound-rtp')
  const received = await viewer.evaluate(videoTotals, 'inbound-rtp')
  const per = (total, count) => (count ? ((total * 1000) / count).toFixed(2) : '–')
  // Host frames: their colour and the JPEG decode time, decoded one after another after the run.
  const hostFrames = await sharer.evaluate(
    async ([palette, nearestSource]) => {
      const nearest = new Function(`return ${nearestSource}`)()
      const canvas = Object.assign(document.createElement('canvas'), { width: 1, height: 1 })
      const g = canvas.getContext('2d', { willReadFrequently: true })
      const out = []
      for (const { at, b64 } of window.__frames) {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))
        const t0 = performance.now()
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }))
        const decodeMs = performance.now() - t0
        g.drawImage(bitmap, bitmap.width / 2, bitmap.height / 2, 1, 1, 0, 0, 1, 1)
        const [r, gr, b] = g.getImageData(0, 0, 1, 1).data
        out.push({ at, decodeMs, colour: nearest(palette, r, gr, b), width: bitmap.width, height: bitmap.height, bytes: bytes.length })
        bitmap.close()
      }
      return out
    },
    [PALETTE, nearestColour.toString()],
  )
  const decodeStats = await viewer.evaluate(async () => {
    const video = document.querySelector('.webcam-viewer__video')
    const q = video.getVideoPlaybackQuality()
    return { presented: q.totalVideoFrames, dropped: q.droppedVideoFrames, width: video.videoWidth, height: video.videoHeight }
  })

  // Per colour change: when the host first carried it, when the viewer first presented it.
  const toViewer = []
  const fromHost = []
  const afterStall = []
  const stallAt = flips.findIndex((f) => f.stalled)
  let stalled = null
  for (const [i, flip] of flips.entries()) {
    const next = flips[i + 1]?.at ?? Infinity
    const shown = seen.find((s) => s.at >= flip.at && s.at < next + 2000 && s.colour === flip.colour)
    const captured = hostFrames.find((f) => f.at >= flip.at && f.at < next + 2000 && f.colour === flip.colour)
    if (!shown) continue
    toViewer.push(shown.at - flip.at)
    if (captured) fromHost.push(shown.at - captured.at)
    if (i === stallAt) stalled = shown.at - flip.at
    // From the second change after the stall: the receiver's jitter estimate has seen the gap by then.
    if (i > stallAt + 1) afterStall.push(shown.at - flip.at)
  }
  const beforeStall = toViewer.slice(0, Math.max(1, stallAt))
  const interval = hostFrames.slice(1).map((f, i) => f.at - hostFrames[i].at)
  const { width, height, bytes } = hostFrames[0] ?? {}

  console.log(`screen share: Xvfb 1920×1080 shared from the desktop host at 12 fps, watched in Chromium ${browser.context.browser()?.version() ?? ''}`)
  console.log(`host frames: ${hostFrames.length} in ${SECONDS} s, ${width}×${height} JPEG of ${((bytes ?? 0) / 1024).toFixed(0)} KB, arriving every ${fmt(stats(interval))}`)
  console.log(`screen → viewer     ${fmt(stats(toViewer))}`)
  console.log(`host frame → viewer ${fmt(stats(fromHost))}`)
  console.log(`JPEG decode per frame (sharing page) ${fmt(stats(hostFrames.map((f) => f.decodeMs)))}`)
  console.log(`viewer: ${decodeStats.presented} frames presented at ${decodeStats.width}×${decodeStats.height}, ${decodeStats.dropped} dropped by the player`)
  console.log(
    `WebRTC per frame: VP8 encode ${per(sent.totalEncodeTime, sent.framesEncoded)} ms (sharing page, ${sent.framesEncoded ?? 0} frames), ` +
      `packet send delay ${per(sent.totalPacketSendDelay, sent.packetsSent)} ms, ` +
      `jitter buffer ${per(received.jitterBufferDelay, received.jitterBufferEmittedCount)} ms, ` +
      `VP8 decode ${per(received.totalDecodeTime, received.framesDecoded)} ms (viewer, ${received.framesDecoded ?? 0} frames)`,
  )
  console.log(
    `${STALL_MS}-ms stall of the sharing page: the change before it shown after ${stalled?.toFixed(0) ?? '–'} ms; ` +
      `screen → viewer before it ${fmt(stats(beforeStall))}, from 1.4 s after it ${fmt(stats(afterStall))} ` +
      `(goal: back to where it was — late frames are dropped, not queued); ${hostFrames.length} host frames became ${sent.framesEncoded ?? 0} encoded frames`,
  )
  console.log(`goals: host frame → viewer p95 ≤ 150 ms; JPEG decode p95 ≤ 10 ms at 12 fps; load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`)
} finally {
  await browser?.close().catch(() => {})
  await site?.close()
  await host?.stop()
  await display?.stop()
  home?.remove()
  if (!service.realtime) realtime.close()
  await service.close()
}
