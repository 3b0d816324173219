// The launcher's five tabs. Rooms and Favourite are the lobby's own; Famous, Root and Customer Service belong
// to later features, which bring their panels through TAB_PANELS. A tab without a panel is not shown at all.
import { defineAsyncComponent, type Component } from 'vue'
import type { TabIconName } from './tabIcons'

export type LauncherTabId = 'rooms' | 'favorites' | 'celebrities' | 'root' | 'support'

export interface LauncherTab {
  id: LauncherTabId
  /** Catalogue key of the label. */
  key: string
  icon: TabIconName
}

export const tabs: readonly LauncherTab[] = Object.freeze([
  { id: 'rooms', key: 'chat.tabs.rooms', icon: 'rooms' },
  { id: 'favorites', key: 'chat.tabs.favorites', icon: 'favorites' },
  { id: 'celebrities', key: 'chat.tabs.celebrities', icon: 'celebrities' },
  { id: 'root', key: 'chat.tabs.root', icon: 'root' },
  { id: 'support', key: 'chat.tabs.support', icon: 'support' },
])

/** The tabs with a search box; the search text is emptied on every tab change. */
export const searchableTabs: readonly LauncherTabId[] = Object.freeze(['rooms', 'favorites', 'celebrities'])

/**
 * Hook: the panels of the later features' tabs, each loaded the first time its tab opens. A feature adds its
 * entry here when it lands, for example `support: () => import('../support/SupportPanel.vue')`.
 */
export const LATER_TAB_PANELS: Partial<Record<Exclude<LauncherTabId, 'rooms' | 'favorites'>, () => Promise<Component>>> = {
  root: () => import('../root/RootPanel.vue'),
  celebrities: () => import('../celebrities/CelebritiesPanel.vue'),
  support: () => import('../support/SupportPanel.vue'),
}

/** The panel components of the later tabs that exist. */
export const laterTabPanels: Partial<Record<LauncherTabId, Component>> = Object.fromEntries(
  Object.entries(LATER_TAB_PANELS).map(([id, load]) => [id, defineAsyncComponent(load)]),
)

/** The tabs the bar shows: the lobby's two and every later tab whose feature has landed. */
export const shownTabs: readonly LauncherTab[] = tabs.filter(
  (tab) => tab.id === 'rooms' || tab.id === 'favorites' || tab.id in laterTabPanels,
)
