// Page-level seams of the launcher. Some work of the later features belongs to the page, not to a tab: the
// customer session restored at start, the remembered logins read from the vault, timers that keep running
// while another tab shows (the root heartbeat, polling, the ticket refresh) and listeners that live from mount
// to teardown. A feature lists its hooks in LAUNCHER_PAGE_HOOKS (pageHooks.ts); ChatView runs every set-up hook
// while it is set up, every mount hook once it is mounted and every close hook when it is torn down. Watchers
// and effects a set-up hook creates belong to the page and stop with it.
import { inject, onBeforeUnmount, onMounted, provide, watch, type InjectionKey, type Ref, type ShallowRef } from 'vue'
import type { LauncherTabId } from '../frame/launcherTabs'
import type { LobbyRoom } from '../lobby/lobbyRoom'

export interface LauncherPageContext {
  /** The launcher's current tab. */
  activeTab: Readonly<Ref<LauncherTabId>>
  setActiveTab(id: LauncherTabId): void
  /** The search box's text (emptied on every tab change). */
  searchQuery: Ref<string>
  /** The room last chosen in the lobby (the room login's room), or null. */
  selectedRoom: Readonly<ShallowRef<LobbyRoom | null>>
  /**
   * Settles once the lobby has painted its first lists (or has waited long enough for them): work that would
   * hold the page's thread, such as opening the vault, waits for it so the lobby shows first.
   */
  lobbyPainted: Promise<void>
}

export interface LauncherPageHooks {
  /** Name for the console when a hook fails. */
  name: string
  setup?(page: LauncherPageContext): void
  mount?(page: LauncherPageContext): void
  close?(page: LauncherPageContext): void
}

const PAGE_KEY: InjectionKey<LauncherPageContext> = Symbol('launcher page')

function runEach(hooks: readonly LauncherPageHooks[], phase: 'setup' | 'mount' | 'close', page: LauncherPageContext) {
  for (const feature of hooks) {
    try {
      feature[phase]?.(page)
    } catch (error) {
      // One feature's failure must not keep the others (or the page) from starting or stopping.
      console.error(`launcher page: ${feature.name} ${phase} failed`, error)
    }
  }
}

/** Runs the hooks over the page's lifetime and offers the page's context to the panels below it. */
export function useLauncherPageHooks(hooks: readonly LauncherPageHooks[], page: LauncherPageContext): void {
  provide(PAGE_KEY, page)
  runEach(hooks, 'setup', page)
  onMounted(() => runEach(hooks, 'mount', page))
  onBeforeUnmount(() => runEach(hooks, 'close', page))
}

/** The launcher page's context, for a panel shown inside it; null elsewhere (a panel tested on its own). */
export function useLauncherPage(): LauncherPageContext | null {
  return inject(PAGE_KEY, null)
}

/**
 * Settles after the first frame painted once `loading` reads false, or after `maxWaitMs` whatever the lists
 * do (a service that never answers must not keep the page's deferred work waiting for ever).
 */
export function afterFirstLoadPainted(loading: () => boolean, maxWaitMs: number): Promise<void> {
  return new Promise((resolve) => {
    let settled = false
    const finish = () => {
      if (settled) return
      settled = true
      clearTimeout(giveUp)
      stop()
      resolve()
    }
    const giveUp = setTimeout(finish, maxWaitMs)
    // The frame is produced after the animation-frame callback; the task queued from it runs once it is shown.
    const stop = watch(loading, (isLoading) => {
      if (!isLoading) requestAnimationFrame(() => setTimeout(finish))
    })
    if (!loading()) requestAnimationFrame(() => setTimeout(finish))
  })
}
