// Vite's dev server for the web application, pointed at a service stand-in, and the stand-in's control
// interface: what every browser test environment starts with. Tests of the application's own pages may be given
// one production build of it instead (the test command makes it once for all the files): a dev server compiles
// every module of the application again for each file, which on a two-core machine was most of their time.
import { fileURLToPath } from 'node:url'
import { createServer } from 'vite'
import { serveDist } from './serve.mjs'

const webRoot = fileURLToPath(new URL('../..', import.meta.url))

/** Serves the application on a free loopback port (against the stand-in when given); `origin` has no trailing slash. */
export async function startDevServer(serviceUrl) {
  // Vite hands VITE_* variables of its environment to the application as build settings.
  if (serviceUrl) process.env.VITE_SERVICE_ORIGIN = serviceUrl
  const vite = await createServer({
    root: webRoot,
    configFile: `${webRoot}/vite.config.ts`,
    logLevel: 'error',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
  })
  await vite.listen()
  return { origin: vite.resolvedUrls.local[0].replace(/\/$/, ''), close: () => vite.close() }
}

/**
 * The application's pages ("/", "/room?…") against the stand-in at `serviceUrl`: from the build named by
 * KORVEX_TEST_BUNDLE, made against the loopback origin KORVEX_TEST_BUNDLE_ORIGIN, which each answer names as the
 * stand-in's instead; from a dev server when there is none (a file run on its own sees the sources as they are).
 */
export async function startAppServer(serviceUrl) {
  const bundle = process.env.KORVEX_TEST_BUNDLE
  const builtFor = process.env.KORVEX_TEST_BUNDLE_ORIGIN
  if (!bundle || !builtFor) return startDevServer(serviceUrl)
  return serveDist(bundle, serviceUrl ? { rewrite: [builtFor, serviceUrl.replace(/\/$/, '')] } : {})
}

/** Sends control requests to the stand-in at `serviceUrl`. */
export function controlClient(serviceUrl) {
  return async function control(method, path, body) {
    const response = await fetch(`${serviceUrl}/__control/${path}`, {
      method,
      headers: { 'content-type': 'application/json', 'x-korvex-control': '1' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    if (!response.ok) throw new Error(`control ${method} ${path}: ${response.status} ${await response.text()}`)
    return response.json()
  }
}
