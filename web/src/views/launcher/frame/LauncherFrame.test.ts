import { afterEach, describe, expect, it } from 'vitest'
import { mount } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import { installFakeHost, removeFakeHost } from '@/shell/testing/fakeHost'
import { DRAG_REGION_ATTRIBUTE } from '@/shell/host'
import LauncherNavBar from './LauncherNavBar.vue'
import LauncherTitleBar from './LauncherTitleBar.vue'
import { LATER_TAB_PANELS, shownTabs, tabs, type LauncherTabId } from './launcherTabs'

afterEach(() => removeFakeHost())

describe('the title bar', () => {
  it('marks the bar and its title as the drag region, not the window buttons, which reach the host', async () => {
    const host = installFakeHost('main', {
      'plugin:window|minimize': () => null,
      'plugin:window|is_maximized': () => false,
      'plugin:window|maximize': () => null,
      'plugin:window|close': () => null,
    })
    const wrapper = mount(LauncherTitleBar)
    expect(wrapper.find('.korvex-header').attributes()).toHaveProperty(DRAG_REGION_ATTRIBUTE)
    expect(wrapper.find('.korvex-header__title').attributes()).toHaveProperty(DRAG_REGION_ATTRIBUTE)
    expect(wrapper.findAll('button').some((b) => DRAG_REGION_ATTRIBUTE in b.attributes())).toBe(false)
    expect(wrapper.find('.korvex-header__title').text()).toBe('Korvex')
    for (const button of wrapper.findAll('button')) await button.trigger('click')
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect(host.commandsCalled().filter((c) => c.startsWith('plugin:window|'))).toEqual([
      'plugin:window|minimize',
      'plugin:window|is_maximized',
      'plugin:window|maximize',
      'plugin:window|close',
    ])
  })
})

describe('the navigation bar', () => {
  const mountNav = (activeTab: LauncherTabId) =>
    mount(LauncherNavBar, { props: { tabs: shownTabs, activeTab, searchQuery: '' }, global: { plugins: [i18n] } })

  it('holds the five tabs in order, and shows only those whose feature has landed', () => {
    expect(tabs.map((t) => [t.id, t.key])).toEqual([
      ['rooms', 'chat.tabs.rooms'],
      ['favorites', 'chat.tabs.favorites'],
      ['celebrities', 'chat.tabs.celebrities'],
      ['root', 'chat.tabs.root'],
      ['support', 'chat.tabs.support'],
    ])
    i18n.global.locale.value = 'en'
    // The lobby's two, then each later tab once its panel is registered, in the bar's order.
    const landed = tabs.filter((t) => t.id === 'rooms' || t.id === 'favorites' || t.id in LATER_TAB_PANELS)
    expect(landed.map((t) => t.id)).toContain('support')
    const labels: Record<string, string> = {
      rooms: 'Rooms',
      favorites: 'Favourite',
      celebrities: 'Famous',
      root: 'Root',
      support: 'Customer Service',
    }
    expect(mountNav('rooms').findAll('.nav-tab').map((t) => t.text())).toEqual(landed.map((t) => labels[t.id]))
    i18n.global.locale.value = 'ar'
  })

  it('shows the search box on searchable tabs only and marks the current tab', () => {
    const rooms = mountNav('rooms')
    expect(rooms.find('.nav-search__input').exists()).toBe(true)
    expect(rooms.find('.nav-tab.is-active').attributes('data-tab')).toBe('rooms')
    expect(mountNav('root').find('.nav-search__input').exists()).toBe(false)
  })

  it('is laid out right to left with the menu first', () => {
    const nav = mountNav('favorites')
    expect(nav.find('.main-navigation-bar').attributes('dir')).toBe('rtl')
    expect(nav.find('.main-navigation-bar').element.firstElementChild?.classList.contains('menu-wrapper')).toBe(true)
  })
})
