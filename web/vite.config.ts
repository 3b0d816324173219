/// <reference types="vitest/config" />
import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'
import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'

// The host manifest is the one source of the product version; the web build reads it too.
const manifest = JSON.parse(readFileSync(fileURLToPath(new URL('../korvex.conf.json', import.meta.url)), 'utf8'))

export default defineConfig({
  plugins: [vue()],
  define: {
    __KORVEX_VERSION__: JSON.stringify(manifest.version),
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
  },
  server: { port: 5173, strictPort: true },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.ts', 'tests/unit/**/*.test.ts'],
    // A ceiling, not a measure: the first test of a file mounts a whole page, which on a busy two-core machine
    // can take longer than the default five seconds.
    testTimeout: 20_000,
    hookTimeout: 20_000,
  },
})
