import { afterEach, describe, expect, it } from 'vitest'
import { installFakeHost, removeFakeHost } from '@/shell/testing/fakeHost'
import { setKeepAwake } from './keepAwake'

afterEach(removeFakeHost)

describe('setKeepAwake', () => {
  it('does nothing in a plain browser', async () => {
    await expect(setKeepAwake(true)).resolves.toBeUndefined()
  })

  it.each([
    [true, true],
    [false, false],
    [1, true],
    [0, false],
    [undefined, false],
  ])('asks the host with enabled=%s as %s', async (value, enabled) => {
    const host = installFakeHost('room-1-2-3', { set_keep_awake: () => true })
    await setKeepAwake(value)
    expect(host.calls).toEqual([{ command: 'set_keep_awake', args: { enabled } }])
  })

  it('swallows a refusal of the host', async () => {
    installFakeHost('main', {
      set_keep_awake: () => {
        throw 'worker gone'
      },
    })
    await expect(setKeepAwake(true)).resolves.toBeUndefined()
  })
})
