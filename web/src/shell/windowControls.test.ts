import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { installFakeHost, removeFakeHost } from './testing/fakeHost'

const ok = () => null

function deferred() {
  let resolve!: () => void
  const promise = new Promise<void>((r) => (resolve = r))
  return { promise, resolve }
}

let controls: ReturnType<typeof import('./windowControls').useWindowControls>
beforeEach(async () => {
  vi.resetModules()
  installFakeHost('main', {})
  controls = (await import('./windowControls')).useWindowControls()
})
afterEach(removeFakeHost)

describe('window controls', () => {
  it.each([
    ['a maximised window is restored, then centred', true, ['is_maximized', 'unmaximize', 'center']],
    ['any other window is maximised', false, ['is_maximized', 'maximize']],
  ])('toggleMaximize: %s', async (_name, maximized, expected) => {
    const host = installFakeHost('main', {
      'plugin:window|is_maximized': () => maximized,
      'plugin:window|unmaximize': ok,
      'plugin:window|center': ok,
      'plugin:window|maximize': ok,
    })
    await controls.toggleMaximize()
    expect(host.calls.map((c) => [c.command.replace('plugin:window|', ''), c.args.label])).toEqual(
      expected.map((op) => [op, 'main']),
    )
  })

  it('ignores a press while the same operation is still running, not while another one is', async () => {
    const pending = deferred()
    const host = installFakeHost('main', { 'plugin:window|minimize': () => pending.promise, 'plugin:window|close': ok })
    const first = controls.minimize()
    await controls.minimize()
    await controls.close()
    pending.resolve()
    await first
    await controls.minimize()
    expect(host.commandsCalled()).toEqual(['plugin:window|minimize', 'plugin:window|close', 'plugin:window|minimize'])
  })

  it('swallows host errors and frees the operation again', async () => {
    const host = installFakeHost('main', {
      'plugin:window|close': () => {
        throw 'window not found'
      },
    })
    await expect(controls.close()).resolves.toBeUndefined()
    await expect(controls.close()).resolves.toBeUndefined()
    expect(host.commandsCalled()).toEqual(['plugin:window|close', 'plugin:window|close'])
  })

  it('looks the window up once, and again after a failed lookup', async () => {
    const host = installFakeHost('main', { 'plugin:window|minimize': ok })
    const metadata = window.__KORVEX__!.metadata
    metadata.label = null
    await controls.minimize()
    expect(host.calls).toEqual([])

    metadata.label = 'room-1-2-3'
    await controls.minimize()
    metadata.label = 'main'
    await controls.minimize()
    expect(host.calls.map((c) => c.args.label)).toEqual(['room-1-2-3', 'room-1-2-3'])
  })

  it('does nothing outside the host', async () => {
    removeFakeHost()
    const outside = (await import('./windowControls')).useWindowControls()
    expect(outside.isDesktopHost).toBe(false)
    await expect(Promise.all([outside.minimize(), outside.toggleMaximize(), outside.close()])).resolves.toEqual([
      undefined,
      undefined,
      undefined,
    ])
  })
})
