import { afterEach, describe, expect, it, vi } from 'vitest'
import { Channel, HostWindow, createWebviewWindow, currentWindow, invoke, isDesktopHost } from './host'

type Handler = (e: { event: string; payload: unknown }) => void

/** A stand-in for the injected bridge that records calls and lets a test fire host events. */
function installFakeBridge(label = 'main') {
  const calls: Array<{ command: string; args: unknown }> = []
  const listeners = new Map<string, Set<Handler>>()
  let nextChannel = 1
  window.__KORVEX__ = {
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push({ command, args: JSON.parse(JSON.stringify(args ?? {})) })
      return null
    }),
    Channel: class {
      id = nextChannel++
      onmessage: ((m: unknown) => void) | null
      constructor(onmessage?: (m: unknown) => void) {
        this.onmessage = onmessage ?? null
      }
      close() {}
    },
    listen: (event: string, handler: Handler) => {
      const set = listeners.get(event) ?? new Set<Handler>()
      listeners.set(event, set)
      set.add(handler)
      return () => set.delete(handler)
    },
    metadata: { label },
    ready: Promise.resolve(),
  }
  const fire = (event: string, payload: unknown) => listeners.get(event)?.forEach((h) => h({ event, payload }))
  return { calls, fire, listenerCount: (event: string) => listeners.get(event)?.size ?? 0 }
}

afterEach(() => {
  delete window.__KORVEX__
})

describe('host bridge wrapper', () => {
  it('is off in a plain browser and rejects calls instead of throwing', async () => {
    expect(isDesktopHost()).toBe(false)
    await expect(invoke('get_hardware_fingerprint')).rejects.toThrow(/desktop host/)
  })

  it('addresses window operations by label and defaults to the current window', async () => {
    const fake = installFakeBridge('room-5-1-2')
    expect(isDesktopHost()).toBe(true)
    const me = await currentWindow()
    expect(me.label).toBe('room-5-1-2')
    await me.toggleMaximize()
    await new HostWindow('main').close()
    expect(fake.calls).toEqual([
      { command: 'plugin:window|toggle_maximize', args: { label: 'room-5-1-2' } },
      { command: 'plugin:window|close', args: { label: 'main' } },
    ])
  })

  it('passes channels as handles', async () => {
    const fake = installFakeBridge()
    const channel = new Channel<{ event: string }>()
    await invoke('start_screen_capture', { kind: 'screen', id: 1, fps: 10, onEvent: channel })
    expect(fake.calls[0].args).toEqual({ kind: 'screen', id: 1, fps: 10, onEvent: { __korvexChannel: channel.id } })
  })

  it('window lifecycle handlers fire once, for their own label only', async () => {
    const fake = installFakeBridge()
    const room = await createWebviewWindow('room-1-2-3', { url: '/room?p=x', width: 1280 })
    expect(fake.calls[0]).toEqual({
      command: 'plugin:webview|create_webview_window',
      args: { label: 'room-1-2-3', url: '/room?p=x', width: 1280 },
    })
    const destroyed = vi.fn()
    const failed = vi.fn()
    room.onDestroyed(destroyed)
    room.onCreationError(failed)
    fake.fire('window:destroyed', { label: 'room-9-9-9' })
    expect(destroyed).not.toHaveBeenCalled()
    fake.fire('window:destroyed', { label: 'room-1-2-3' })
    fake.fire('window:destroyed', { label: 'room-1-2-3' })
    expect(destroyed).toHaveBeenCalledTimes(1)
    expect(fake.listenerCount('window:destroyed')).toBe(0)
    fake.fire('window:creation-error', { label: 'room-1-2-3', error: 'duplicate' })
    expect(failed).toHaveBeenCalledWith('duplicate')
  })
})
