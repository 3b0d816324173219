import type { AxiosResponse } from 'axios'
import { mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { readPauseFlags } from './systemPause'

type Flags = Array<{ setting_key?: unknown; is_paused?: unknown; message?: unknown }>

let served: Flags | 'fail'
let requestCount: number

/** A fresh window: the module state, the client and the cache load anew, answering with `served`. */
async function freshWindow() {
  vi.resetModules()
  const { api } = await import('./client')
  api.defaults.adapter = async (config) => {
    requestCount++
    if (served === 'fail') throw Object.assign(new Error('offline'), { config })
    return { data: { settings: structuredClone(served) }, status: 200, statusText: 'OK', headers: {}, config } as AxiosResponse
  }
  return import('./systemPause')
}

const flag = (setting_key: string, is_paused: unknown, message: unknown = null) => ({ setting_key, is_paused, message })
const settle = () => vi.advanceTimersByTimeAsync(0)

beforeEach(() => {
  vi.useFakeTimers()
  requestCount = 0
  served = []
})

afterEach(() => {
  vi.useRealTimers()
})

describe('reading the flags', () => {
  it.each([
    [true, true],
    ['true', true],
    ['TRUE ', true],
    [1, true],
    ['1', true],
    [false, false],
    ['false', false],
    [0, false],
    ['0', false],
    [null, false],
    [undefined, false],
    ['yes', false],
  ])('is_paused %j counts as paused: %s', (value, paused) => {
    expect(readPauseFlags({ settings: [flag('voice', value)] }).voice.is_paused).toBe(paused)
  })

  it.each([
    ['Back at 10:00', 'Back at 10:00'],
    ['', null],
    ['   ', null],
    [null, null],
    [42, null],
  ])('a message %j reads as %j', (message, expected) => {
    expect(readPauseFlags({ settings: [flag('voice', true, message)] }).voice.message).toBe(expected)
  })

  it('skips entries without a key and answers without a list', () => {
    expect(readPauseFlags({ settings: [{ is_paused: true }, flag('', true), flag('webcam', true)] })).toEqual({
      webcam: { is_paused: true, message: null },
    })
    expect(readPauseFlags({})).toEqual({})
    expect(readPauseFlags(null)).toEqual({})
  })
})

describe('useSystemPause', () => {
  it('pauses nothing before the first answer, and marks loaded after it', async () => {
    served = [flag('room_join', true)]
    const { useSystemPause } = await freshWindow()
    const pause = useSystemPause()
    expect(pause.loaded.value).toBe(false)
    expect(pause.isPaused('room_join')).toBe(false)
    expect(pause.bannerInfo.value).toBeNull()
    await settle()
    expect(pause.loaded.value).toBe(true)
    expect(pause.isPaused('room_join')).toBe(true)
  })

  it('lets maintenance pause every key, also unknown ones, with its own message', async () => {
    served = [flag('maintenance_mode', true, 'Upgrading'), flag('voice', false), flag('room_join', true, 'Own text')]
    const { useSystemPause } = await freshWindow()
    const pause = useSystemPause()
    await settle()
    expect(['voice', 'webcam', 'some_future_key'].map(pause.isPaused)).toEqual([true, true, true])
    expect(pause.getMessage('room_join')).toBe('Upgrading')
    expect(pause.bannerInfo.value).toEqual({ key: 'maintenance_mode', message: 'Upgrading' })
  })

  it.each([
    { paused: [flag('voice', true), flag('send_points', true)], banner: 'send_points' },
    { paused: [flag('new_signup', true), flag('webcam', true), flag('voice_call', true)], banner: 'voice_call' },
    { paused: [flag('upload_files', true), flag('withdraw_points', 'true')], banner: 'withdraw_points' },
    { paused: [flag('an_unknown_key', true)], banner: null },
    { paused: [flag('maintenance_mode', 'false'), flag('buy_points', true)], banner: 'buy_points' },
  ])('announces the earliest paused key in banner order: $banner', async ({ paused, banner }) => {
    served = paused
    const { useSystemPause } = await freshWindow()
    const pause = useSystemPause()
    await settle()
    expect(pause.bannerInfo.value?.key ?? null).toBe(banner)
  })

  it('keeps the last flags when the service cannot be reached', async () => {
    served = [flag('webcam', true, 'Camera maintenance')]
    const { useSystemPause } = await freshWindow()
    const pause = useSystemPause()
    await settle()
    served = 'fail'
    await vi.advanceTimersByTimeAsync(65_000)
    expect(pause.isPaused('webcam')).toBe(true)
    expect(pause.getMessage('webcam')).toBe('Camera maintenance')
  })

  it('polls every 30 s through the cache, so a change shows at the second poll after it', async () => {
    const { useSystemPause } = await freshWindow()
    const pause = useSystemPause()
    useSystemPause()
    await settle()
    expect(requestCount).toBe(1)

    served = [flag('voice', true)]
    await vi.advanceTimersByTimeAsync(30_000)
    // The 30-s poll is answered from the cache and refreshes it in the background.
    expect(requestCount).toBe(2)
    expect(pause.isPaused('voice')).toBe(false)

    await vi.advanceTimersByTimeAsync(30_000)
    expect(pause.isPaused('voice')).toBe(true)
  })
})

describe('SystemPauseBanner', () => {
  async function banner(flags: Flags) {
    served = flags
    await freshWindow()
    const { default: SystemPauseBanner } = await import('./SystemPauseBanner.vue')
    // A fresh window's catalogue instance, with the texts its start loads.
    const { i18n, loadLocale } = await import('@/shell/locale')
    await loadLocale('en')
    i18n.global.locale.value = 'en'
    const wrapper = mount(SystemPauseBanner, { global: { plugins: [i18n] } })
    await settle()
    await nextTick()
    return wrapper
  }

  it.each([
    {
      name: 'maintenance in red with the maintenance icon',
      flags: [flag('maintenance_mode', true), flag('voice', true)],
      look: 'kx-pause-banner--maintenance',
      text: ['🛠', 'System is under maintenance', 'The system is in maintenance mode. Please try again later.'],
    },
    {
      name: 'another pause in amber with the operator message',
      flags: [flag('room_join', true, 'Rooms reopen at 18:00')],
      look: 'kx-pause-banner--paused',
      text: ['⚠', 'Joining rooms is paused', 'Rooms reopen at 18:00'],
    },
    {
      name: 'a blank message replaced by the default',
      flags: [flag('upload_files', true, '  ')],
      look: 'kx-pause-banner--paused',
      text: ['⚠', 'File uploads are paused', 'File uploads are paused.'],
    },
  ])('shows $name', async ({ flags, look, text }) => {
    const wrapper = await banner(flags)
    const bar = wrapper.find('.kx-pause-banner')
    expect(bar.classes()).toContain(look)
    expect([bar.find('.kx-pause-icon').text(), bar.find('.kx-pause-title').text(), bar.find('.kx-pause-message').text()]).toEqual(text)
  })

  it('shows nothing while no flag is paused', async () => {
    const wrapper = await banner([flag('voice', false), flag('webcam', 'false')])
    expect(wrapper.find('.kx-pause-banner').exists()).toBe(false)
  })
})
