import { afterEach, describe, expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import { defineComponent, h, ref, shallowRef } from 'vue'
import type { LauncherTabId } from '../frame/launcherTabs'
import { afterFirstLoadPainted, useLauncherPage, useLauncherPageHooks, type LauncherPageHooks } from './launcherPage'

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('the launcher page hooks', () => {
  it('run set-up, mount and close in the page\'s life; a failing feature does not stop the others', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const ran: string[] = []
    const activeTab = ref<LauncherTabId>('rooms')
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
    let seenByPanel: unknown = 'not asked'
    const Panel = defineComponent({
      setup() {
        seenByPanel = useLauncherPage()?.activeTab.value
        return () => h('i')
      },
    })
    const Page = defineComponent({
      setup() {
        useLauncherPageHooks(hooks, {
          activeTab,
          setActiveTab: (id) => (activeTab.value = id),
          searchQuery: ref(''),
          selectedRoom: shallowRef(null),
          lobbyPainted: Promise.resolve(),
        })
        return () => h(Panel)
      },
    })
    const wrapper = mount(Page)
    expect(ran).toEqual(['setup on rooms', 'mount'])
    expect(seenByPanel).toBe('rooms')
    wrapper.unmount()
    expect(ran).toEqual(['setup on rooms', 'mount', 'broken close', 'close'])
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
})
