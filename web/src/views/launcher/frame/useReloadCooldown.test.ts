import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { memoryStorage } from '../testing/builders'
import { cooldownSeconds, useReloadCooldown } from './useReloadCooldown'

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 })
})
afterEach(() => vi.useRealTimers())

describe('cooldownSeconds', () => {
  it.each([
    [null, 0],
    ['garbage', 0],
    [String(1_000_000), 5],
    [String(1_000_000 - 1), 5],
    [String(1_000_000 - 4_001), 1],
    [String(1_000_000 - 5_000), 0],
    [String(1_000_000 - 60_000), 0],
  ])('stored %j gives %i', (stored, seconds) => {
    expect(cooldownSeconds(stored, Date.now())).toBe(seconds)
  })
})

describe('useReloadCooldown', () => {
  function setup(stored: Record<string, string> = {}) {
    const storage = memoryStorage(stored)
    const reload = vi.fn()
    const scope = effectScope()
    const cooldown = scope.run(() => useReloadCooldown({ storage, reload }))!
    return { storage, reload, cooldown, scope }
  }

  it('a reload stores the time; the reloaded page counts 5, 4, 3, 2, 1 and then allows a reload again', async () => {
    const first = setup()
    first.cooldown.start()
    expect(first.cooldown.reloadApp()).toBe(true)
    expect(first.reload).toHaveBeenCalledTimes(1)
    first.scope.stop()

    const reloaded = setup({ _lastReloadAt: first.storage.getItem('_lastReloadAt')! })
    reloaded.cooldown.start()
    const seen = [reloaded.cooldown.reloadCooldown.value]
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(1_000)
      seen.push(reloaded.cooldown.reloadCooldown.value)
    }
    expect(seen).toEqual([5, 4, 3, 2, 1, 0])
    expect(vi.getTimerCount()).toBe(0)
  })

  it('ignores a reload during the cooldown', () => {
    const s = setup({ _lastReloadAt: String(Date.now() - 1_000) })
    s.cooldown.start()
    expect(s.cooldown.reloadApp()).toBe(false)
    expect(s.reload).not.toHaveBeenCalled()
  })

  it('reloads even when the time cannot be stored', () => {
    const s = setup()
    s.storage.setItem = () => {
      throw new Error('quota')
    }
    s.cooldown.start()
    expect(s.cooldown.reloadApp()).toBe(true)
    expect(s.reload).toHaveBeenCalledTimes(1)
  })
})
