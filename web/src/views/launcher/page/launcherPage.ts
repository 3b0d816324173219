// Page-level seams of the launcher. Some work of the later features belongs to the page, not to a tab: the
// customer session restored at start, the remembered logins read from the vault, timers that keep running
// while another tab shows (the root heartbeat, polling, the ticket refresh) and listeners that live from mount
// to teardown. A feature lists the loader of its hooks in pageHooks.ts. The features'
// code is not what the lobby needs to show, so it loads once the lobby has painted; then every set-up hook runs,
// and every mount hook (the page is mounted by then); every close hook runs when the page is torn down. Watchers
// and effects a set-up hook creates belong to the page and stop with it.
import { getCurrentScope, inject, onBeforeUnmount, onMounted, provide, watch, type InjectionKey, type Ref, type ShallowRef } from 'vue'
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

/** Loads a feature's page hooks (its module, with the feature's state and rules). */
export type LauncherPageHooksLoader = () => Promise<LauncherPageHooks>

/**
 * Offers the page's context to the panels below it and, once the lobby has painted, loads the features' hooks
 * and runs them over the rest of the page's lifetime, in the order listed. The hooks listed `atStart` load and
 * set up at once instead: state the page shows from the first moment (a session kept in local storage) must not
 * wait for the lobby; what they do that would hold the thread waits for `lobbyPainted` itself. A page torn down
 * before the hooks load never starts them.
 */
export function useLauncherPageHooks(
  loaders: readonly LauncherPageHooksLoader[],
  page: LauncherPageContext,
  atStart: readonly LauncherPageHooksLoader[] = [],
): void {
  provide(PAGE_KEY, page)
  const pageScope = getCurrentScope()
  const started: LauncherPageHooks[] = []
  let mounted = false
  let closed = false
  onMounted(() => {
    mounted = true
    runEach(started, 'mount', page)
  })
  onBeforeUnmount(() => {
    closed = true
    runEach(started, 'close', page)
  })
  const start = (group: readonly LauncherPageHooksLoader[], when: Promise<void>) =>
    when
      .then(() =>
        Promise.all(
          group.map((load) =>
            load().catch((error: unknown) => {
              console.error('launcher page: a feature failed to load', error)
              return null
            }),
          ),
        ),
      )
      .then((loaded) => {
        if (closed) return
        const hooks = loaded.filter((feature): feature is LauncherPageHooks => feature !== null)
        // Run in the page's scope, so what the set-up hooks watch stops with the page.
        if (pageScope) pageScope.run(() => runEach(hooks, 'setup', page))
        else runEach(hooks, 'setup', page)
        started.push(...hooks)
        if (mounted) runEach(hooks, 'mount', page)
      })
  if (atStart.length > 0) void start(atStart, Promise.resolve())
  void start(loaders, page.lobbyPainted)
}

/** The launcher page's context, for a panel shown inside it; null elsewhere (a panel tested on its own). */
export function useLauncherPage(): LauncherPageContext | null {
  return inject(PAGE_KEY, null)
}

/**
 * Settles once the frame drawn after `loading` reads false has been shown, or after `maxWaitMs` whatever the
 * lists do (a service that never answers must not keep the page's deferred work waiting for ever). When that
 * frame holds elements marked `elementtiming="<paintMark>"`, it waits for the engine to report one of them
 * painted: a task queued from the frame's animation callback runs before the frame reaches the screen, and on
 * a busy machine long enough before it for deferred loads to compete with the first rows.
 */
export function afterFirstLoadPainted(loading: () => boolean, maxWaitMs: number, paintMark?: string): Promise<void> {
  return new Promise((resolve) => {
    let settled = false
    let observer: PerformanceObserver | null = null
    const finish = () => {
      if (settled) return
      settled = true
      clearTimeout(giveUp)
      stop()
      observer?.disconnect()
      resolve()
    }
    const giveUp = setTimeout(finish, maxWaitMs)
    const afterFrame = () => {
      if (!paintMark || !document.querySelector(`[elementtiming="${paintMark}"]`) || !observesElementPaint()) {
        finish()
        return
      }
      observer = new PerformanceObserver((list) => {
        if (list.getEntries().some((entry) => (entry as PerformanceEntry & { identifier?: string }).identifier === paintMark))
          finish()
      })
      observer.observe({ type: 'element', buffered: true })
    }
    let waiting = false
    // The frame is produced after the animation-frame callback; the task queued from it runs once it is drawn.
    const onLoaded = () => {
      if (waiting) return
      waiting = true
      requestAnimationFrame(() => setTimeout(afterFrame))
    }
    const stop = watch(loading, (isLoading) => {
      if (!isLoading) onLoaded()
    })
    if (!loading()) onLoaded()
  })
}

const observesElementPaint = () =>
  typeof PerformanceObserver === 'function' && (PerformanceObserver.supportedEntryTypes ?? []).includes('element')
