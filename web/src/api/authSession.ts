// The customer session and the credentials every REST request carries. The session lives in local storage,
// shared by all windows; the interceptors below put the stored tokens on each request and end the session
// when the service answers 401 to a request made with it.
import { AxiosHeaders, type AxiosError, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios'
import { api, REST_BASE } from './client'
import { invalidateApiCache } from './cache'
import { isolate } from '@/shell/bidi'
import { notify } from '@/shell/useNotifications'
import { i18n } from '@/shell/locale'

export const STORAGE_KEYS = {
  token: 'korvex.auth.token',
  profile: 'korvex.auth.profile',
  customerId: 'customerId',
  customerServiceLoggedIn: 'customerServiceLoggedIn',
  customerEmail: 'customerEmail',
  /** "1" while the customer's login is remembered in the vault; survives sign-out. */
  customerRememberMe: 'customerRememberMe',
  rootSessionToken: 'rootSessionToken',
  roomAuthToken: 'roomAuthToken',
  rootId: 'rootId',
} as const

export const SESSION_CLEARED_EVENT = 'korvex:session-cleared'

/** The customer login answer without its `token`. */
export interface SessionProfile {
  id?: number | string
  username?: string
  email?: string
  [field: string]: unknown
}

/** A failed storage read counts as absent. */
export function readStorage(key: string): string | null {
  try {
    return localStorage.getItem(key)
  } catch {
    return null
  }
}

/** Writing null removes the key; a storage failure is ignored. */
export function writeStorage(key: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(key)
    else localStorage.setItem(key, value)
  } catch {
    // Storage refused: the caller goes on without it.
  }
}

function clearSession(): void {
  for (const key of [
    STORAGE_KEYS.token,
    STORAGE_KEYS.profile,
    STORAGE_KEYS.customerId,
    STORAGE_KEYS.customerServiceLoggedIn,
    STORAGE_KEYS.customerEmail,
  ]) {
    writeStorage(key, null)
  }
  // Cached answers were fetched under the ended session (a points history, own profiles); none may be
  // served to whoever signs in next.
  invalidateApiCache()
  window.dispatchEvent(new Event(SESSION_CLEARED_EVENT))
}

export const authSession = {
  getToken(): string | null {
    return readStorage(STORAGE_KEYS.token)
  },

  getProfile(): SessionProfile | null {
    const raw = readStorage(STORAGE_KEYS.profile)
    if (raw === null) return null
    try {
      const parsed: unknown = JSON.parse(raw)
      return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as SessionProfile) : null
    } catch {
      return null
    }
  },

  setSession(profile: (SessionProfile & { token?: unknown }) | null | undefined, token: string | null | undefined): void {
    if (!token) {
      clearSession()
      return
    }
    const rest: SessionProfile = { ...(profile ?? {}) }
    delete rest.token
    writeStorage(STORAGE_KEYS.token, token)
    writeStorage(STORAGE_KEYS.profile, JSON.stringify(rest))
    if (rest.id !== undefined && rest.id !== null && rest.id !== '') {
      writeStorage(STORAGE_KEYS.customerId, String(rest.id))
    }
    invalidateApiCache()
  },

  clearSession,

  isAuthenticated(): boolean {
    return !!readStorage(STORAGE_KEYS.token)
  },

  installAxiosInterceptors,
}

// A room window enters one room with the token of its own JoinPayload. The shared `roomAuthToken` is rewritten
// by every later login in any window, so a room window that kept reading it would act with another room's
// credentials; it therefore tells the client its own token once, and that one wins.
//   undefined: this window has no room of its own (the launcher) and follows the shared storage;
//   null:      this window's room was entered without a token (a guest) and sends none.
let windowRoomToken: string | null | undefined

export function setWindowRoomToken(token: string | null | undefined): void {
  windowRoomToken = token === undefined ? undefined : token || null
}

/** The room token this window acts with: its own room's, else the shared stored one. */
export function currentRoomToken(): string | null {
  return windowRoomToken === undefined ? readStorage(STORAGE_KEYS.roomAuthToken) : windowRoomToken
}

/** The customer token a request was sent with (set only when the interceptor added it). */
const SESSION_TOKEN = Symbol('korvex.sessionToken')
type MarkedConfig = InternalAxiosRequestConfig & { [SESSION_TOKEN]?: string }

function targetsService(config: InternalAxiosRequestConfig): boolean {
  try {
    return api.getUri(config).startsWith(`${REST_BASE}/`)
  } catch {
    return false
  }
}

function attachCredentials(config: InternalAxiosRequestConfig): InternalAxiosRequestConfig {
  if (!config.headers) config.headers = new AxiosHeaders()
  const headers = config.headers
  if (!targetsService(config)) return config
  const token = authSession.getToken()
  if (token && !headers.has('Authorization')) {
    headers.set('Authorization', `Bearer ${token}`)
    ;(config as MarkedConfig)[SESSION_TOKEN] = token
  }
  const rootToken = readStorage(STORAGE_KEYS.rootSessionToken)
  if (rootToken) headers.set('X-Root-Session-Token', rootToken)
  const room = currentRoomToken()
  if (room) headers.set('X-Room-Auth-Token', room)
  return config
}

function translate(key: string, fallback: string): string {
  try {
    const text = i18n.global.t(key)
    return typeof text === 'string' && text !== '' && text !== key ? text : fallback
  } catch {
    return fallback
  }
}

interface AccountErrorBody {
  code?: unknown
  reason?: unknown
}

function showAccountNotice(body: AccountErrorBody | undefined): void {
  try {
    if (body?.code === 'ACCOUNT_SUSPENDED') {
      const reason = typeof body.reason === 'string' ? body.reason.trim() : ''
      const text = translate('chat.support.login.accountSuspendedBody', 'You have been signed out. Please contact support.')
      notify.warning(
        translate('chat.support.login.accountSuspendedTitle', 'Account suspended'),
        reason ? `${text}\n${isolate(reason)}` : text,
      )
    } else if (body?.code === 'ACCOUNT_DELETED') {
      notify.warning(
        translate('chat.support.login.sessionEndedTitle', 'Session ended'),
        translate('chat.support.login.sessionEndedBody', 'You have been signed out. Your account is no longer available.'),
      )
    }
  } catch {
    // The session still ends when the notice cannot be shown.
  }
}

function onFailure(error: AxiosError): Promise<never> {
  const config = error.config as MarkedConfig | undefined
  const carried = config?.[SESSION_TOKEN]
  // A 401 that answers an older session (another sign-in happened while the request was under way) says
  // nothing about the session now stored, so it leaves it alone.
  if (error.response?.status === 401 && carried && authSession.getToken() === carried) {
    showAccountNotice(error.response.data as AccountErrorBody | undefined)
    clearSession()
  }
  return Promise.reject(error)
}

let installed = false

/** Installs the request and response interceptors on the shared client; later calls do nothing. */
function installAxiosInterceptors(): void {
  if (installed) return
  installed = true
  api.interceptors.request.use(attachCredentials)
  api.interceptors.response.use((response: AxiosResponse) => response, onFailure)
}
