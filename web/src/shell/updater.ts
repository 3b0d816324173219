// The update check and installation behind the update prompt. Each window runs its own checks and shows its
// own prompt; the host's updater (which verifies the package's signature) and the process are shared.
import { reactive } from 'vue'
import { SERVICE_ORIGIN } from '@/main/config'
import {
  app,
  currentWindow,
  isDesktopHost,
  processControl,
  updater,
  type DownloadEvent,
  type UpdateHandle,
} from './host'
import type { DownloadProgress } from './updateProgress'

export type UpdaterStatus = 'idle' | 'checking' | 'available' | 'uptodate' | 'downloading' | 'installing' | 'error'

export type UpdaterError =
  | 'errorNetwork'
  | 'errorSignature'
  | 'errorPackageTooLarge'
  | 'errorFeedTooLarge'
  | 'errorGeneric'
  | ''

export interface UpdateInfo {
  version: string
  currentVersion: string
  notes: string
  /** "" when the feed gives none. */
  date: string
}

export const FEED_URL = `${SERVICE_ORIGIN}/korvex/updates/latest.json`
export const FIRST_CHECK_DELAY_MS = 800
export const CHECK_INTERVAL_MS = 60_000

export const updaterState = reactive({
  state: 'idle' as UpdaterStatus,
  info: null as UpdateInfo | null,
  progress: { downloaded: 0, total: 0 } as DownloadProgress,
  error: '' as UpdaterError,
  mandatory: false,
})

let pending: UpdateHandle | null = null
let busy = false

const NETWORK_WORDS = [
  'error sending request',
  'failed to fetch',
  'network',
  'connection',
  'timeout',
  'refused',
  'unreachable',
  'dns',
]
const SIGNATURE_WORDS = ['signature', 'verify']
// The host's own words for a size limit. They come first: the feed's address inside the text could hold any word.
const PACKAGE_TOO_LARGE = 'update package is larger than'
const FEED_TOO_LARGE = 'sent a release document larger than'

/** Host rejections are plain strings; other failures carry a message. */
export function classifyUpdateError(failure: unknown): Exclude<UpdaterError, ''> {
  const raw = typeof failure === 'string' ? failure : (failure as { message?: unknown } | null)?.message ?? failure
  const text = String(raw ?? '').toLowerCase()
  if (text.includes(PACKAGE_TOO_LARGE)) return 'errorPackageTooLarge'
  if (text.includes(FEED_TOO_LARGE)) return 'errorFeedTooLarge'
  if (NETWORK_WORDS.some((word) => text.includes(word))) return 'errorNetwork'
  if (SIGNATURE_WORDS.some((word) => text.includes(word))) return 'errorSignature'
  return 'errorGeneric'
}

function fail(failure: unknown): void {
  updaterState.error = classifyUpdateError(failure)
  updaterState.state = 'error'
}

// The host's updater does not pass the feed's own fields on; the prompt reads them itself, fresh each time.
async function readFeed(): Promise<{ mandatory?: unknown; notes?: unknown } | null> {
  try {
    const response = await fetch(FEED_URL, { cache: 'no-store' })
    if (!response.ok) return null
    const doc: unknown = await response.json()
    return typeof doc === 'object' && doc !== null ? doc : null
  } catch {
    return null
  }
}

export async function checkForUpdate(): Promise<void> {
  if (busy || !isDesktopHost()) return
  busy = true
  updaterState.state = 'checking'
  updaterState.error = ''
  try {
    const currentVersion = await app.getVersion()
    const update = await updater.check()
    if (update) {
      pending = update
      const feed = await readFeed()
      updaterState.mandatory = feed?.mandatory === true
      const feedNotes = typeof feed?.notes === 'string' ? feed.notes : ''
      updaterState.info = {
        version: update.version,
        currentVersion,
        notes: update.body || feedNotes || '',
        date: update.date || '',
      }
      updaterState.state = 'available'
    } else {
      updaterState.state = 'uptodate'
    }
  } catch (failure) {
    fail(failure)
  } finally {
    busy = false
  }
}

function onDownloadEvent(e: DownloadEvent): void {
  if (e.event === 'Started') {
    updaterState.progress = { downloaded: 0, total: e.data?.contentLength || 0 }
  } else if (e.event === 'Progress') {
    updaterState.progress.downloaded += e.data?.chunkLength || 0
  } else if (e.event === 'Finished') {
    updaterState.state = 'installing'
  }
}

/** Downloads and installs the offered update, then starts the program anew. */
export async function acceptUpdate(): Promise<void> {
  const update = pending
  if (!update) return
  updaterState.state = 'downloading'
  updaterState.progress = { downloaded: 0, total: 0 }
  try {
    await updater.downloadAndInstall(update, onDownloadEvent)
    await processControl.relaunch()
  } catch (failure) {
    fail(failure)
  }
}

/** Puts an optional update away until the next periodic check finds it again. */
export function postponeUpdate(): void {
  if (updaterState.mandatory) return
  updaterState.state = 'idle'
  updaterState.info = null
  updaterState.error = ''
  pending = null
}

/** Ends the program at once; when the host cannot, at least this window goes. */
export async function closeProgram(): Promise<void> {
  try {
    await processControl.exit(0)
  } catch {
    try {
      await (await currentWindow()).close()
    } catch {
      // Nothing more can be done from the page.
    }
  }
}

const POLLING_STATES: ReadonlySet<UpdaterStatus> = new Set(['idle', 'uptodate', 'checking'])

/** The first check shortly after start, then one a minute while no prompt is up; returns the stop. */
export function startUpdatePolling(): () => void {
  if (!isDesktopHost()) return () => {}
  const first = setTimeout(() => void checkForUpdate(), FIRST_CHECK_DELAY_MS)
  const every = setInterval(() => {
    if (POLLING_STATES.has(updaterState.state)) void checkForUpdate()
  }, CHECK_INTERVAL_MS)
  return () => {
    clearTimeout(first)
    clearInterval(every)
  }
}
