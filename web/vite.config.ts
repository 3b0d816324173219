/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from 'vite'
import vue from '@vitejs/plugin-vue'
import { readdirSync, readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'

// The host manifest is the one source of the product version; the web build reads it too.
const manifest = JSON.parse(readFileSync(fileURLToPath(new URL('../korvex.conf.json', import.meta.url)), 'utf8'))

// Parts of libraries that the windows never run, built as empty stand-ins so that they are not shipped:
// - mediasoup-client is CommonJS, so nothing of it is tree-shaken: its device requires the handler of every
//   browser it can detect, and its entry the fake handler and parameters of its own tests (with their fake-track
//   package). The room window gives its device the Chromium handler it needs by name, loading only that one
//   (views/room/media/chromiumDevice.ts).
// - axios's fetch adapter: requests go through its XHR adapter, which axios picks first wherever XHR exists (and
//   the host's engine cannot fetch from the application's own scheme).
interface UnusedPart {
  importer: RegExp
  target: RegExp
  stub: string
}
const UNUSED_PARTS: readonly UnusedPart[] = [
  {
    importer: /[\\/]mediasoup-client[\\/]lib[\\/]Device\.js$/,
    target: /[\\/]mediasoup-client[\\/]lib[\\/]handlers[\\/][^\\/]+\.js$/,
    stub: 'export {}',
  },
  {
    importer: /[\\/]mediasoup-client[\\/]lib[\\/]/,
    target: /[\\/]mediasoup-client[\\/]lib[\\/](?:handlers[\\/]FakeHandler|test[\\/]fakeParameters)\.js$/,
    stub: 'export {}',
  },
  {
    importer: /[\\/]axios[\\/]lib[\\/]adapters[\\/]adapters\.js$/,
    target: /[\\/]axios[\\/]lib[\\/]adapters[\\/]fetch\.js$/,
    stub: 'export const getFetch = () => false\nexport const isFetchAdapter = () => false\nexport default false',
  },
]
const UNUSED_PREFIX = '\0korvex:unused:'

function leaveOutUnusedParts(): Plugin {
  return {
    name: 'korvex:leave-out-unused-parts',
    apply: 'build',
    enforce: 'pre',
    async resolveId(source, importer, options) {
      const candidates = importer ? UNUSED_PARTS.filter((part) => part.importer.test(importer)) : []
      if (candidates.length === 0) return null
      const resolved = await this.resolve(source, importer, { ...options, skipSelf: true })
      const index = resolved ? UNUSED_PARTS.findIndex((part) => candidates.includes(part) && part.target.test(resolved.id)) : -1
      return index < 0 ? null : `${UNUSED_PREFIX}${index}`
    },
    load: (id) => (id.startsWith(UNUSED_PREFIX) ? UNUSED_PARTS[Number(id.slice(UNUSED_PREFIX.length))].stub : null),
  }
}

// Unit test files of rules and stores share one module graph and page environment per worker: loading the
// application's modules and a page for each file of its own was most of the unit tests' time. A file that mounts
// components, replaces modules or globals, or changes the shared HTTP client's settings gets fresh ones.
const OWN_GRAPH = /@vue\/test-utils|vi\.(?:mock|doMock|stubGlobal|resetModules)\(|\.defaults\./
function splitUnitTests(): { shared: string[]; own: string[] } {
  const web = fileURLToPath(new URL('.', import.meta.url))
  const files = readdirSync(`${web}src`, { recursive: true, encoding: 'utf8' })
    .filter((f) => f.endsWith('.test.ts'))
    .map((f) => `src/${f.split('\\').join('/')}`)
    .sort()
  const own = files.filter((f) => OWN_GRAPH.test(readFileSync(`${web}${f}`, 'utf8')))
  return { shared: files.filter((f) => !own.includes(f)), own }
}
const unitTests = process.env.VITEST ? splitUnitTests() : { shared: [], own: [] }

// The build the browser tests share (scripts/test.sh) also carries the test-only pages that mount parts of the
// application from its sources (the room page with the chat, the management panel); the application's own build
// never does.
const TEST_PAGES = process.env.KORVEX_TEST_PAGES
  ? {
      input: {
        index: 'index.html',
        'chat-room': 'tests/browser/fixtures/chat-room.html',
        'manage-panel': 'tests/browser/fixtures/manage-panel.html',
      },
    }
  : undefined

export default defineConfig({
  plugins: [vue(), leaveOutUnusedParts()],
  define: {
    __KORVEX_VERSION__: JSON.stringify(manifest.version),
    // vue-i18n's message compiler stays out of the build: every catalogue text is a message function already
    // (shell/locale.ts), which also compiles the default texts callers pass. Nor is its legacy API, its global
    // components and directive, or its devtools hook used.
    __INTLIFY_DROP_MESSAGE_COMPILER__: true,
    __VUE_I18N_LEGACY_API__: false,
    __VUE_I18N_FULL_INSTALL__: false,
    __INTLIFY_PROD_DEVTOOLS__: false,
    // Every component is written with setup; Vue's options API is left out.
    __VUE_OPTIONS_API__: false,
  },
  resolve: {
    alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) },
  },
  build: {
    target: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    // The avatar pictures stay files of the bundle: inlined, all 66 would ride in a script every window parses,
    // though only the avatar pickers show them.
    assetsInlineLimit: (file) => (/[\\/]assets[\\/]avatars[\\/]/.test(file) ? false : undefined),
    ...(TEST_PAGES ? { rollupOptions: TEST_PAGES } : {}),
  },
  server: { port: 5173, strictPort: true },
  test: {
    environment: 'happy-dom',
    setupFiles: ['src/i18n/testing/setup.ts'],
    // A ceiling, not a measure: the first test of a file mounts a whole page, which on a busy two-core machine
    // can take longer than the default five seconds.
    testTimeout: 20_000,
    hookTimeout: 20_000,
    projects: [
      { extends: true, test: { name: 'shared', include: unitTests.shared, isolate: false } },
      { extends: true, test: { name: 'own', include: unitTests.own } },
    ],
  },
})
