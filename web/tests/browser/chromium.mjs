// Debian's Chromium driven by playwright-core, each launch with a profile of its own (a first start).
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from 'playwright-core'

/** Headless Chromium on a closed network: no background traffic, no first-run work. */
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
]

/** Fake camera and microphone granted without a prompt, sound without a gesture — for tests only. */
export const FAKE_MEDIA_ARGS = [
  '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream',
  '--autoplay-policy=no-user-gesture-required',
]

export const WAIT_CEILING_MS = 120_000

/** A headless Chromium with a fresh profile, at the launcher's size; `args` replaces the switches. */
export async function launchChromium({ args = CHROMIUM_ARGS } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'korvex-browser-'))
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args,
    viewport: { width: 1280, height: 800 },
    // As a user who asks for less motion: the lobby's decorative animations, which that preference stops, would
    // otherwise keep a software-drawn page redrawing every frame for as long as a test looks at it.
    reducedMotion: 'reduce',
  })
  // Ceilings, not measures: every wait ends as soon as its condition holds. The first page of a dev server
  // compiles the application, which on a busy two-core machine running test files side by side takes longer
  // than Playwright's default 30 s.
  context.setDefaultTimeout(WAIT_CEILING_MS)
  return {
    context,
    async close() {
      await context.close()
      rmSync(profile, { recursive: true, force: true })
    },
  }
}
