// The one place that touches the desktop host's injected bridge. Everything else in the web application
// goes through these typed wrappers, so the bridge's shape can change in one file, and every call is
// naturally unavailable in a plain browser.

/** Pressing on an element that carries this attribute moves the frameless window. */
export const DRAG_REGION_ATTRIBUTE = 'data-korvex-drag-region'

interface HostChannel {
  id: number
  onmessage: ((message: unknown) => void) | null
  close(): void
}

interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>
  Channel: new (onmessage?: (message: unknown) => void) => HostChannel
  listen(event: string, handler: (e: { event: string; payload: unknown }) => void): () => void
  metadata: { label: string | null }
  ready: Promise<void>
}

declare global {
  interface Window {
    __KORVEX__?: HostBridge
  }
}

function bridge(): HostBridge {
  const b = typeof window !== 'undefined' ? window.__KORVEX__ : undefined
  if (!b) throw new Error('not running inside the desktop host')
  return b
}

/** True inside the desktop host (its bridge object is present), false in a plain browser. */
export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && !!window.__KORVEX__
}

/** Calls a host command; rejects with the host's error text (a plain string). */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return bridge().invoke(command, args) as Promise<T>
  } catch (e) {
    return Promise.reject(e)
  }
}

/** A message channel the host streams into (for example the frames of a screen capture). */
export class Channel<T = unknown> {
  private readonly inner: HostChannel

  constructor(onmessage?: (message: T) => void) {
    const Ctor = bridge().Channel
    this.inner = new Ctor(onmessage as ((m: unknown) => void) | undefined)
  }

  set onmessage(handler: ((message: T) => void) | null) {
    this.inner.onmessage = handler as ((m: unknown) => void) | null
  }

  get id(): number {
    return this.inner.id
  }

  close(): void {
    this.inner.close()
  }

  toJSON(): unknown {
    return { __korvexChannel: this.inner.id }
  }
}

/** Subscribes to a host event; returns the function that unsubscribes. */
export function listen<T = unknown>(event: string, handler: (payload: T) => void): () => void {
  return bridge().listen(event, (e) => handler(e.payload as T))
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke('plugin:event|emit', { event, payload })
}

export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return invoke('plugin:event|emit_to', { target, event, payload })
}

export interface PhysicalSize {
  width: number
  height: number
}

/** A host window, addressed by its label. */
export class HostWindow {
  constructor(readonly label: string) {}

  private op<T>(operation: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:window|${operation}`, { label: this.label, ...args })
  }

  minimize(): Promise<void> { return this.op('minimize') }
  maximize(): Promise<void> { return this.op('maximize') }
  unmaximize(): Promise<void> { return this.op('unmaximize') }
  toggleMaximize(): Promise<void> { return this.op('toggle_maximize') }
  isMaximized(): Promise<boolean> { return this.op('is_maximized') }
  isMinimized(): Promise<boolean> { return this.op('is_minimized') }
  isVisible(): Promise<boolean> { return this.op('is_visible') }
  center(): Promise<void> { return this.op('center') }
  setFocus(): Promise<void> { return this.op('set_focus') }
  startDragging(): Promise<void> { return this.op('start_dragging') }
  title(): Promise<string> { return this.op('title') }
  innerSize(): Promise<PhysicalSize> { return this.op('inner_size') }
  /** Closes through the page, so its beforeunload and unload handlers run first. */
  close(): Promise<void> { return this.op('close') }

  /** Runs once when this window is gone. */
  onDestroyed(handler: () => void): () => void {
    return onWindowEvent('window:destroyed', this.label, handler)
  }

  onCreated(handler: () => void): () => void {
    return onWindowEvent('window:created', this.label, handler)
  }

  onCreationError(handler: (error: string) => void): () => void {
    return onWindowEvent<{ label?: string; error?: string }>('window:creation-error', this.label, (p) => handler(p.error ?? ''))
  }
}

function onWindowEvent<T extends { label?: string }>(event: string, label: string, handler: (payload: T) => void) {
  const stop = listen<T>(event, (payload) => {
    if (payload?.label !== label) return
    stop()
    handler(payload)
  })
  return stop
}

/** The window this page runs in. */
export async function currentWindow(): Promise<HostWindow> {
  const b = bridge()
  await b.ready
  if (!b.metadata.label) throw new Error('window label unknown')
  return new HostWindow(b.metadata.label)
}

/** Labels of every open window, in the host's creation order. */
export async function allWindows(): Promise<HostWindow[]> {
  const labels = await invoke<string[]>('plugin:window|get_all_windows')
  return labels.map((l) => new HostWindow(l))
}

export interface WebviewWindowOptions {
  url: string
  title?: string
  width?: number
  height?: number
  minWidth?: number
  minHeight?: number
  center?: boolean
  maximized?: boolean
  resizable?: boolean
  decorations?: boolean
  visible?: boolean
  focus?: boolean
  backgroundColor?: string
}

/** Opens a new window of this application; rejects (and emits a creation error) when the host refuses. */
export async function createWebviewWindow(label: string, options: WebviewWindowOptions): Promise<HostWindow> {
  await invoke('plugin:webview|create_webview_window', { label, ...options })
  return new HostWindow(label)
}

export const app = {
  getVersion: () => invoke<string>('plugin:app|version'),
  getName: () => invoke<string>('plugin:app|name'),
  getIdentifier: () => invoke<string>('plugin:app|identifier'),
}

export const path = {
  /** The application's local data folder, as the host resolves it. */
  appLocalDataDir: () => invoke<string>('plugin:path|resolve_directory', { directory: 'AppLocalData' }),
  join: (...paths: string[]) => invoke<string>('plugin:path|join', { paths }),
}

/** What the host's updater found: a strictly newer, signed release on the update feed. */
export interface UpdateHandle {
  /** Host-side handle of the pending update, passed back to download it. */
  rid: number
  version: string
  currentVersion: string
  /** Release notes from the feed ("" when none). */
  body: string
  /** Publication date as the feed gives it ("" when none). */
  date: string
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' }

export const updater = {
  /** Asks the update feed; null when no newer release exists. Rejects with the updater's error text. */
  check: () => invoke<UpdateHandle | null>('plugin:updater|check'),
  /** Downloads, verifies the signature, and installs; progress arrives on `onEvent`. */
  downloadAndInstall(update: UpdateHandle, onEvent: (e: DownloadEvent) => void): Promise<void> {
    const channel = new Channel<DownloadEvent>(onEvent)
    return invoke<void>('plugin:updater|download_and_install', { rid: update.rid, onEvent: channel }).finally(() =>
      channel.close(),
    )
  },
}

/** A monitor or window the host can capture, as `list_screen_sources` lists it. */
export interface ScreenSource {
  kind: 'screen' | 'window'
  /** The capture library's identifier (a 32-bit value widened). */
  id: number
  /** The monitor's name or the window's title, as it is. */
  name: string
  width: number
  height: number
  /** Base64 of a full-size PNG; empty when it could not be made. */
  thumbnail: string
}

/** One captured picture: Base64 of a JPEG and its size after the host's scaling. */
export interface FramePayload {
  b64: string
  width: number
  height: number
}

/** A message on a capture's channel: a frame, or the end of the capture session. */
export type CaptureEvent = { event: 'frame'; data: FramePayload } | { event: 'ended' }

/** The host's listing and streaming of monitors and windows. Every call rejects with the host's error text. */
export const screenCapture = {
  listSources: () => invoke<ScreenSource[]>('list_screen_sources'),
  /** Starts streaming a source at `fps` into `channel`; ends any capture running in any window first. */
  start: (source: Pick<ScreenSource, 'kind' | 'id'>, fps: number, channel: Channel<CaptureEvent>) =>
    invoke<null>('start_screen_capture', { kind: source.kind, id: source.id, fps, onEvent: channel }),
  /** Ends the running capture, whichever window started it. */
  stop: () => invoke<null>('stop_screen_capture'),
}

export const processControl = {
  /** Ends the program with the given exit code. */
  exit: (code = 0) => invoke<void>('plugin:process|exit', { code }),
  /** Starts the program anew and ends this process. */
  relaunch: () => invoke<void>('plugin:process|restart'),
}

/** An opened vault snapshot and one of its clients' stores; values are bytes. */
export interface VaultStore {
  get(key: string): Promise<Uint8Array | null>
  insert(key: string, value: Uint8Array): Promise<void>
  save(): Promise<void>
}

/** Deletes the vault's snapshot file (never its salt); true when no snapshot is left, false when it stays. */
export function resetStrongholdVault(): Promise<boolean> {
  return invoke<boolean>('reset_stronghold_vault')
}

/** What the host's Google sign-in hands back: the authorisation code and the redirect it was issued for. */
export interface SignInResult {
  code: string
  redirect_uri: string
}

/**
 * Runs Google's consent in the system browser and waits for its redirect on the host's loopback address.
 * Rejects with the host's error text (a plain string), for example when the deadline passes.
 */
export function googleOAuthSignIn(clientId: string): Promise<SignInResult> {
  return invoke<SignInResult>('google_oauth_sign_in', { clientId })
}

export const vault = {
  /**
   * Opens the snapshot (created empty in memory when the file does not exist) with the password, then loads
   * the client or, when it cannot be loaded, creates it. Rejects with the vault's error text.
   */
  async openStore(snapshotPath: string, password: string, client: string): Promise<VaultStore> {
    const rid = await invoke<number>('plugin:vault|initialize', { snapshotPath, password })
    try {
      await invoke('plugin:vault|load_client', { rid, client })
    } catch {
      await invoke('plugin:vault|create_client', { rid, client })
    }
    return {
      async get(key) {
        const bytes = await invoke<number[] | null>('plugin:vault|get_store_record', { rid, client, key })
        return bytes ? Uint8Array.from(bytes) : null
      },
      insert: (key, value) =>
        invoke<void>('plugin:vault|save_store_record', { rid, client, key, value: Array.from(value) }),
      save: () => invoke<void>('plugin:vault|save', { rid }),
    }
  },
}
