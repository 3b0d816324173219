import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeSocket } from '../testing/roomFixtures'
import { createConnectionStatus } from './useConnectionStatus'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

function setup({ connected = true } = {}) {
  const io = fakeSocket()
  io.socket.connected = connected
  const onLost = vi.fn()
  const status = createConnectionStatus(onLost, io.socket)
  status.start()
  const view = () => [status.phase.value, status.remainingSeconds.value]
  return { io, onLost, status, view }
}

describe('connection status', () => {
  it('starts "connected" on a connected socket and "connecting" on one that is not', () => {
    expect(setup().view()).toEqual(['connected', 10])
    expect(setup({ connected: false }).view()).toEqual(['connecting', 10])
  })

  it('a drop before the first connection shows nothing', async () => {
    const t = setup({ connected: false })
    t.io.drop()
    await vi.advanceTimersByTimeAsync(15_000)
    expect(t.view()).toEqual(['connecting', 10])
    expect(t.onLost).not.toHaveBeenCalled()
  })

  it('counts down from 10 once a second after a drop, and gives up once at 0', async () => {
    const t = setup()
    t.io.drop()
    const seen = [t.view()]
    for (let i = 0; i < 10; i++) {
      await vi.advanceTimersByTimeAsync(1000)
      seen.push(t.view())
    }
    expect(seen.map(([, n]) => n)).toEqual([10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0])
    expect(seen[9]).toEqual(['reconnecting', 1])
    expect(seen[10][0]).toBe('lost')
    await vi.advanceTimersByTimeAsync(5000)
    expect(t.onLost).toHaveBeenCalledTimes(1)
  })

  it('a return after 9 seconds hides the overlay and resets; a second drop starts a fresh 10 seconds', async () => {
    const t = setup()
    t.io.drop()
    await vi.advanceTimersByTimeAsync(9000)
    t.io.connect()
    expect(t.view()).toEqual(['connected', 10])
    t.io.drop()
    await vi.advanceTimersByTimeAsync(9000)
    expect(t.view()).toEqual(['reconnecting', 1])
    await vi.advanceTimersByTimeAsync(1000)
    expect(t.onLost).toHaveBeenCalledTimes(1)
  })

  it('"lost" is final: a later connect and drop change nothing', async () => {
    const t = setup()
    t.io.drop()
    await vi.advanceTimersByTimeAsync(10_000)
    t.io.drop()
    await vi.advanceTimersByTimeAsync(10_000)
    expect(t.onLost).toHaveBeenCalledTimes(1)
    expect(t.view()[0]).toBe('lost')
  })

  it('stopping removes its listeners and its countdown', async () => {
    const t = setup()
    t.io.drop()
    t.status.stop()
    await vi.advanceTimersByTimeAsync(20_000)
    expect(t.onLost).not.toHaveBeenCalled()
    expect([t.io.listenerCount('connect'), t.io.listenerCount('disconnect')]).toEqual([0, 0])
  })
})
