// The service switches single features off (or everything, in maintenance) through pause flags. Each window
// polls them on its own; the launcher shows a banner and the features that depend on a flag test it before
// they start.
import { computed, reactive, ref } from 'vue'
import { SystemSettingsService } from './services/SystemSettingsService'

/** One entry of the service's settings list. */
export interface PauseFlag {
  setting_key: string
  is_paused: boolean
  message: string | null
}

export interface PauseState {
  is_paused: boolean
  message: string | null
}

/** The keys the client knows, in the order the banner announces them. */
export const PAUSE_KEYS = [
  'maintenance_mode',
  'send_points',
  'buy_points',
  'room_join',
  'withdraw_points',
  'upload_files',
  'voice',
  'voice_call',
  'webcam',
  'new_signup',
] as const

export type PauseKey = (typeof PAUSE_KEYS)[number]

export const PAUSE_POLL_MS = 30_000

// Operators' tools send flags as booleans, numbers or texts; the text "false" must not pause anything.
function pausedValue(value: unknown): boolean {
  if (typeof value === 'boolean') return value
  if (typeof value === 'number') return value === 1
  if (typeof value === 'string') return ['true', '1'].includes(value.trim().toLowerCase())
  return false
}

/** A blank explanation is no explanation: the feature's default message is shown instead. */
function messageValue(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null
}

/** The flags of a settings answer, keyed by `setting_key`. */
export function readPauseFlags(data: unknown): Record<string, PauseState> {
  const list = (data as { settings?: unknown } | null | undefined)?.settings
  const flags: Record<string, PauseState> = {}
  if (!Array.isArray(list)) return flags
  for (const entry of list) {
    const key = (entry as { setting_key?: unknown } | null)?.setting_key
    if (typeof key !== 'string' || key === '') continue
    flags[key] = { is_paused: pausedValue(entry.is_paused), message: messageValue(entry.message) }
  }
  return flags
}

// One set per window, created by the first caller and never stopped.
const flags = reactive<Record<string, PauseState>>({})
const loaded = ref(false)
let started = false

async function refresh(): Promise<void> {
  try {
    const response = await SystemSettingsService.list()
    const next = readPauseFlags(response.data)
    for (const key of Object.keys(flags)) delete flags[key]
    Object.assign(flags, next)
  } catch {
    // The service cannot be reached: the last flags stay in force.
  } finally {
    loaded.value = true
  }
}

function isPaused(key: string): boolean {
  if (flags.maintenance_mode?.is_paused) return true
  return flags[key]?.is_paused === true
}

function getMessage(key: string): string | null {
  if (flags.maintenance_mode?.is_paused) return flags.maintenance_mode.message ?? null
  return flags[key]?.message ?? null
}

const bannerInfo = computed<{ key: PauseKey; message: string | null } | null>(() => {
  const key = PAUSE_KEYS.find((k) => flags[k]?.is_paused)
  return key ? { key, message: flags[key].message ?? null } : null
})

export function useSystemPause() {
  if (!started) {
    started = true
    void refresh()
    setInterval(() => void refresh(), PAUSE_POLL_MS)
  }
  return { flags, loaded, isPaused, getMessage, refresh, bannerInfo }
}
