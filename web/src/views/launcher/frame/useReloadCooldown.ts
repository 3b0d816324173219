// Reloading the launcher is limited to once every five seconds per window: the time of the last reload is kept
// in session storage (which survives the reload), and the freshly loaded page counts down from there.
import { getCurrentScope, onScopeDispose, ref } from 'vue'

export const RELOAD_COOLDOWN_MS = 5_000
export const RELOAD_STORAGE_KEY = '_lastReloadAt'
const RECOMPUTE_MS = 250

/** Whole seconds (rounded up) until a reload is allowed again; 0 when allowed or nothing usable is stored. */
export function cooldownSeconds(storedAt: string | null, now: number): number {
  if (storedAt === null) return 0
  const at = Number(storedAt)
  if (!Number.isFinite(at)) return 0
  return Math.max(0, Math.ceil((RELOAD_COOLDOWN_MS - (now - at)) / 1000))
}

export interface ReloadSources {
  storage: Storage
  reload(): void
}

export function useReloadCooldown(
  sources: ReloadSources = { storage: sessionStorage, reload: () => window.location.reload() },
) {
  const reloadCooldown = ref(0)
  let timer: ReturnType<typeof setInterval> | null = null

  const stop = () => {
    if (timer !== null) clearInterval(timer)
    timer = null
  }

  function compute(): void {
    let stored: string | null
    try {
      stored = sources.storage.getItem(RELOAD_STORAGE_KEY)
    } catch {
      stored = null
    }
    reloadCooldown.value = cooldownSeconds(stored, Date.now())
    if (reloadCooldown.value === 0) stop()
  }

  function start(): void {
    compute()
    if (reloadCooldown.value > 0 && timer === null) timer = setInterval(compute, RECOMPUTE_MS)
  }

  /** Does nothing during the cooldown; otherwise remembers the time and reloads the page. */
  function reloadApp(): boolean {
    if (reloadCooldown.value > 0) return false
    try {
      sources.storage.setItem(RELOAD_STORAGE_KEY, String(Date.now()))
    } catch {
      // Not remembered: the reload still happens, without a cooldown afterwards.
    }
    sources.reload()
    return true
  }

  if (getCurrentScope()) onScopeDispose(stop)
  return { reloadCooldown, start, reloadApp }
}
