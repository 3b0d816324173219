// What the page benchmarks share: the tree's folders, the build and browser tools they load from it, the
// stand-in's control interface, and the renderer main thread's tasks while an action runs, split into script
// and rendering.
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

export const root = resolve(fileURLToPath(new URL('..', import.meta.url)))
export const web = join(root, 'web')
export const { build } = await import(join(web, 'node_modules/vite/dist/node/index.js'))
export const { createService } = await import(join(root, 'service/src/server.mjs'))
export const { attachRealtime } = await import(join(root, 'service/src/realtime/index.mjs'))
export const { launchChromium } = await import(join(web, 'tests/browser/chromium.mjs'))
export const { serveDist } = await import(join(web, 'tests/browser/serve.mjs'))

export async function control(url, method, path, body) {
  const response = await fetch(`${url}/__control/${path}`, {
    method,
    headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  if (!response.ok) throw new Error(`control ${method} ${path}: ${response.status}`)
  return response.json()
}

const RENDERING = new Set(['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'PaintImage', 'Layerize', 'Commit', 'UpdateLayer', 'HitTest'])

/**
 * The renderer main thread's tasks while `action` runs and the page settles, each split into its script (the
 * panel's code and the DOM it builds) and its rendering (style, layout, paint): the longest of each and the
 * total of all tasks. Times are the thread's own (tdur) where the trace has them: on a busy machine the wall
 * time also counts the time the renderer waited for a processor.
 */
export async function traced(page, action, settled) {
  const cdp = await page.context().newCDPSession(page)
  const events = []
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value))
  const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done))
  await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline', transferMode: 'ReportEvents' })
  await action()
  await settled()
  // Two frames after the last change, so that its rendering is in the trace too.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))))
  await cdp.send('Tracing.end')
  await complete
  await cdp.detach()
  // A browser may keep more than one renderer (a spare one, another tab's): the page's is the busiest.
  const mains = events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  const work = (m) => events.filter((e) => e.ph === 'X' && e.pid === m.pid && e.tid === m.tid)
  const onMain = mains.map(work).reduce((a, b) => (b.length > a.length ? b : a), []).sort((a, b) => a.ts - b.ts)
  const tasks = onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask')
  let script = 0
  let rendering = 0
  let total = 0
  for (const task of tasks) {
    const own = (task.tdur ?? task.dur) / (task.dur || 1)
    let r = 0
    let reach = 0
    for (const e of onMain) {
      if (e === task || e.ts < task.ts || e.ts + e.dur > task.ts + task.dur || e.ts < reach) continue
      if (tasks.includes(e)) continue
      reach = e.ts + e.dur
      if (RENDERING.has(e.name)) r += e.dur
    }
    const all = (task.tdur ?? task.dur) / 1000
    const renderMs = (r * own) / 1000
    total += all
    rendering = Math.max(rendering, renderMs)
    script = Math.max(script, all - renderMs)
  }
  return { script, rendering, total }
}
