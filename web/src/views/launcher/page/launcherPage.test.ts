import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { defineComponent, h, nextTick, ref, shallowRef, watch } from 'vue'
import type { LauncherTabId } from '../frame/launcherTabs'
import {
  afterFirstLoadPainted,
  useLauncherPage,
  useLauncherPageHooks,
  type LauncherPageHooks,
  type LauncherPageHooksLoader,
} from './launcherPage'

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('the launcher page hooks', () => {
  const pageOf = (
    loaders: LauncherPageHooksLoader[],
    lobbyPainted: Promise<void>,
    seen?: (tab: unknown) => void,
    atStart: LauncherPageHooksLoader[] = [],
  ) => {
    const activeTab = ref<LauncherTabId>('rooms')
    const Panel = defineComponent({
      setup() {
        seen?.(useLauncherPage()?.activeTab.value)
        return () => h('i')
      },
    })
    return defineComponent({
      setup() {
        useLauncherPageHooks(loaders, {
          activeTab,
          setActiveTab: (id) => (activeTab.value = id),
          searchQuery: ref(''),
          selectedRoom: shallowRef(null),
          lobbyPainted,
        }, atStart)
        return () => h(Panel)
      },
    })
  }

  it('load once the lobby has painted, then run set-up, mount and close in order; a failing feature does not stop the others', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const ran: string[] = []
    let painted!: () => void
    const lobbyPainted = new Promise<void>((resolve) => (painted = resolve))
    const hooks: LauncherPageHooks[] = [
      {
        name: 'broken',
        setup: () => {
          throw new Error('boom')
        },
        close: () => ran.push('broken close'),
      },
      {
        name: 'timers',
        setup: (page) => ran.push(`setup on ${page.activeTab.value}`),
        mount: () => ran.push('mount'),
        close: () => ran.push('close'),
      },
    ]
    const loaders: LauncherPageHooksLoader[] = [
      () => Promise.reject(new Error('chunk missing')),
      ...hooks.map((feature) => () => Promise.resolve(feature)),
    ]
    let seenByPanel: unknown = 'not asked'
    const wrapper = mount(pageOf(loaders, lobbyPainted, (tab) => (seenByPanel = tab)))
    expect(seenByPanel).toBe('rooms')
    await flushPromises()
    expect(ran).toEqual([])
    painted()
    await flushPromises()
    expect(ran).toEqual(['setup on rooms', 'mount'])
    wrapper.unmount()
    expect(ran).toEqual(['setup on rooms', 'mount', 'broken close', 'close'])
  })

  it('the hooks listed at start set up and mount without waiting for the lobby; the others still wait', async () => {
    const ran: string[] = []
    const feature = (name: string): LauncherPageHooksLoader => () =>
      Promise.resolve({ name, setup: () => ran.push(`${name} setup`), mount: () => ran.push(`${name} mount`), close: () => ran.push(`${name} close`) })
    let painted!: () => void
    const lobbyPainted = new Promise<void>((resolve) => (painted = resolve))
    const page = mount(pageOf([feature('later')], lobbyPainted, undefined, [feature('session')]))
    await flushPromises()
    expect(ran).toEqual(['session setup', 'session mount'])
    painted()
    await flushPromises()
    expect(ran).toEqual(['session setup', 'session mount', 'later setup', 'later mount'])
    page.unmount()
    expect(ran.slice(4)).toEqual(['session close', 'later close'])
  })

  it('never start on a page torn down before they loaded, and what set-up watches stops with the page', async () => {
    const ran: string[] = []
    const source = ref(0)
    let release!: (feature: LauncherPageHooks) => void
    const late = new Promise<LauncherPageHooks>((resolve) => (release = resolve))
    const early = mount(pageOf([() => late], Promise.resolve()))
    early.unmount()
    release({ name: 'late', setup: () => ran.push('setup'), mount: () => ran.push('mount') })
    await flushPromises()
    expect(ran).toEqual([])

    const watching: LauncherPageHooks = { name: 'watching', setup: () => void watch(source, (n) => ran.push(`saw ${n}`)) }
    const page = mount(pageOf([() => Promise.resolve(watching)], Promise.resolve()))
    await flushPromises()
    source.value = 1
    await nextTick()
    page.unmount()
    source.value = 2
    await nextTick()
    expect(ran).toEqual(['saw 1'])
  })

  it('deferred work waits for the first lists to paint, or gives up waiting', async () => {
    vi.useFakeTimers()
    const loading = ref(true)
    let painted = false
    void afterFirstLoadPainted(() => loading.value, 3000).then(() => (painted = true))
    await vi.advanceTimersByTimeAsync(1000)
    expect(painted).toBe(false)
    loading.value = false
    await vi.advanceTimersByTimeAsync(50)
    expect(painted).toBe(true)

    let gaveUp = false
    void afterFirstLoadPainted(() => true, 3000).then(() => (gaveUp = true))
    await vi.advanceTimersByTimeAsync(2999)
    expect(gaveUp).toBe(false)
    await vi.advanceTimersByTimeAsync(1)
    expect(gaveUp).toBe(true)
  })

  it('with marked rows drawn, deferred work waits until the engine reports one of them painted', async () => {
    vi.useFakeTimers()
    let report: (identifier: string) => void = () => {}
    class FakeObserver {
      static supportedEntryTypes = ['element']
      constructor(callback: (list: { getEntries(): { identifier: string }[] }) => void) {
        report = (identifier) => callback({ getEntries: () => [{ identifier }] })
      }
      observe() {}
      disconnect() {}
    }
    vi.stubGlobal('PerformanceObserver', FakeObserver)
    const row = document.createElement('span')
    row.setAttribute('elementtiming', 'lobby-room')
    document.body.append(row)
    try {
      let painted = false
      void afterFirstLoadPainted(() => false, 3000, 'lobby-room').then(() => (painted = true))
      await vi.advanceTimersByTimeAsync(100)
      expect(painted).toBe(false)
      report('something-else')
      await vi.advanceTimersByTimeAsync(0)
      expect(painted).toBe(false)
      report('lobby-room')
      await vi.advanceTimersByTimeAsync(0)
      expect(painted).toBe(true)

      // No marked rows in the frame (an empty lobby): nothing will be reported, so the frame is enough.
      row.remove()
      let empty = false
      void afterFirstLoadPainted(() => false, 3000, 'lobby-room').then(() => (empty = true))
      await vi.advanceTimersByTimeAsync(100)
      expect(empty).toBe(true)
    } finally {
      row.remove()
      vi.unstubAllGlobals()
    }
  })
})
