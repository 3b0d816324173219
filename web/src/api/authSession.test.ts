import type { AxiosResponse, InternalAxiosRequestConfig } from 'axios'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { api } from './client'
import { authSession, SESSION_CLEARED_EVENT, setWindowRoomToken } from './authSession'
import { notify } from '@/shell/useNotifications'
import { i18n } from '@/shell/locale'

let sentHeaders: Record<string, unknown>
let reply: (config: InternalAxiosRequestConfig) => Promise<AxiosResponse>

function answer(status: number, data: unknown = {}) {
  reply = async (config) => {
    const response = { data, status, statusText: '', headers: {}, config }
    if (status < 400) return response
    throw Object.assign(new Error(`status ${status}`), { isAxiosError: true, response, config })
  }
}

beforeAll(() => {
  authSession.installAxiosInterceptors()
  i18n.global.locale.value = 'en'
})

beforeEach(() => {
  localStorage.clear()
  setWindowRoomToken(undefined)
  answer(200)
  api.defaults.adapter = (config) => {
    sentHeaders = config.headers.toJSON()
    return reply(config)
  }
})

afterEach(() => {
  vi.restoreAllMocks()
})

function store(values: Record<string, string>) {
  for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value)
}

const SESSION = {
  'korvex.auth.token': 'customer-token',
  'korvex.auth.profile': '{"id":7,"username":"Sara"}',
  customerId: '7',
  customerServiceLoggedIn: 'true',
  customerEmail: 'sara@example.com',
}
const KEPT = { customerRememberMe: '1', rootSessionToken: 'root-token', roomAuthToken: 'room-token' }

describe('request credentials', () => {
  it.each<{ name: string; stored: Record<string, string>; own?: string; expected: Record<string, string> }>([
    {
      name: 'a customer session',
      stored: { 'korvex.auth.token': 'c1' },
      expected: { Authorization: 'Bearer c1' },
    },
    {
      name: 'a request bringing its own bearer',
      stored: { 'korvex.auth.token': 'c1' },
      own: 'Bearer vip-token',
      expected: { Authorization: 'Bearer vip-token' },
    },
    {
      name: 'root panel and room login',
      stored: { rootSessionToken: 'r1', roomAuthToken: 'm1' },
      expected: { 'X-Root-Session-Token': 'r1', 'X-Room-Auth-Token': 'm1' },
    },
    { name: 'nothing stored', stored: {}, expected: {} },
  ])('carries the stored tokens: $name', async ({ stored, own, expected }) => {
    store(stored)
    await api.get('/rooms', own ? { headers: { Authorization: own } } : undefined)
    const credentials = Object.fromEntries(
      Object.entries(sentHeaders).filter(([k]) => ['Authorization', 'X-Root-Session-Token', 'X-Room-Auth-Token'].includes(k)),
    )
    expect(credentials).toEqual(expected)
  })

  it.each([
    { windowToken: undefined, expected: 'shared' },
    { windowToken: 'this-window', expected: 'this-window' },
    { windowToken: null, expected: undefined },
  ])('a room window token $windowToken wins over the shared one', async ({ windowToken, expected }) => {
    store({ roomAuthToken: 'shared' })
    setWindowRoomToken(windowToken)
    await api.get('/rooms')
    expect(sentHeaders['X-Room-Auth-Token']).toBe(expected)
  })

  it('never carries credentials to another origin, even when a caller names one', async () => {
    store({ 'korvex.auth.token': 'c1', rootSessionToken: 'r1', roomAuthToken: 'm1' })
    let url = ''
    api.defaults.adapter = (config) => {
      url = api.getUri(config)
      sentHeaders = config.headers.toJSON()
      return reply(config)
    }
    await api.get('https://elsewhere.example/steal')
    expect(url.startsWith('http://127.0.0.1:8787/api/')).toBe(true)
    await api.get('/x', { baseURL: 'https://elsewhere.example' })
    expect(sentHeaders).not.toHaveProperty('Authorization')
    expect(sentHeaders).not.toHaveProperty('X-Root-Session-Token')
  })

  it('installs the interceptors only once', async () => {
    const use = vi.spyOn(api.interceptors.request, 'use')
    authSession.installAxiosInterceptors()
    expect(use).not.toHaveBeenCalled()
  })
})

describe('an ended customer session', () => {
  it.each([
    {
      name: 'suspended with a reason',
      body: { code: 'ACCOUNT_SUSPENDED', reason: '  Spam reports  ' },
      notice: ['Account suspended', 'You have been signed out. Please contact support.\n\u2068Spam reports\u2069'],
    },
    {
      name: 'suspended without a reason',
      body: { code: 'ACCOUNT_SUSPENDED', reason: '   ' },
      notice: ['Account suspended', 'You have been signed out. Please contact support.'],
    },
    {
      name: 'deleted',
      body: { code: 'ACCOUNT_DELETED' },
      notice: ['Session ended', 'You have been signed out. Your account is no longer available.'],
    },
    { name: 'any other 401', body: { code: 'TOKEN_EXPIRED', message: 'Expired' }, notice: null },
  ])('$name: clears the five session keys, keeps the others and raises the event', async ({ body, notice }) => {
    store({ ...SESSION, ...KEPT })
    const warning = vi.spyOn(notify, 'warning')
    const cleared = vi.fn()
    window.addEventListener(SESSION_CLEARED_EVENT, cleared)
    answer(401, body)

    const error = await api.get('/profiles/me').catch((e: unknown) => e)

    window.removeEventListener(SESSION_CLEARED_EVENT, cleared)
    expect(error).toMatchObject({ response: { status: 401, data: body } })
    for (const key of Object.keys(SESSION)) expect(localStorage.getItem(key)).toBeNull()
    for (const [key, value] of Object.entries(KEPT)) expect(localStorage.getItem(key)).toBe(value)
    expect(cleared).toHaveBeenCalledTimes(1)
    if (notice) expect(warning).toHaveBeenCalledWith(...notice)
    else expect(warning).not.toHaveBeenCalled()
  })

  it('shows the notices in the Arabic interface in Arabic', async () => {
    const warning = vi.spyOn(notify, 'warning')
    i18n.global.locale.value = 'ar'
    try {
      for (const body of [{ code: 'ACCOUNT_SUSPENDED', reason: 'Spam' }, { code: 'ACCOUNT_DELETED' }]) {
        store(SESSION)
        answer(401, body)
        await api.get('/profiles/me').catch(() => undefined)
      }
    } finally {
      i18n.global.locale.value = 'en'
    }
    expect(warning.mock.calls).toEqual([
      ['تم إيقاف الحساب', 'تم تسجيل خروجك. يرجى التواصل مع الدعم.\n\u2068Spam\u2069'],
      ['انتهت الجلسة', 'تم تسجيل خروجك. حسابك لم يعد متاحاً.'],
    ])
  })

  it.each([
    { name: 'a request with a VIP token of its own', own: 'Bearer vip-token', status: 401 },
    { name: 'a refusal that is not 401', own: undefined, status: 403 },
  ])('leaves the session alone after $name', async ({ own, status }) => {
    store(SESSION)
    const cleared = vi.fn()
    window.addEventListener(SESSION_CLEARED_EVENT, cleared)
    answer(status, { code: 'ACCOUNT_SUSPENDED' })
    await api.post('/points/recharge', {}, own ? { headers: { Authorization: own } } : undefined).catch(() => undefined)
    window.removeEventListener(SESSION_CLEARED_EVENT, cleared)
    expect(localStorage.getItem('korvex.auth.token')).toBe('customer-token')
    expect(cleared).not.toHaveBeenCalled()
  })

  it('leaves a newer session alone when the 401 answers a request made with an older token', async () => {
    store(SESSION)
    reply = async (config) => {
      localStorage.setItem('korvex.auth.token', 'signed-in-again')
      throw Object.assign(new Error('401'), { response: { status: 401, data: { code: 'ACCOUNT_DELETED' } }, config })
    }
    const warning = vi.spyOn(notify, 'warning')
    await api.get('/profiles/me').catch(() => undefined)
    expect(localStorage.getItem('korvex.auth.token')).toBe('signed-in-again')
    expect(warning).not.toHaveBeenCalled()
  })

  it('ends the session even when the notice cannot be shown', async () => {
    store(SESSION)
    vi.spyOn(notify, 'warning').mockImplementation(() => {
      throw new Error('no notices')
    })
    answer(401, { code: 'ACCOUNT_DELETED' })
    await expect(api.get('/profiles/me')).rejects.toMatchObject({ response: { status: 401 } })
    expect(localStorage.getItem('korvex.auth.token')).toBeNull()
  })
})

describe('authSession', () => {
  it('stores the login answer without its token, and the customer id', () => {
    authSession.setSession({ id: 12, username: 'Huda', token: 'secret' }, 'secret')
    expect(authSession.getToken()).toBe('secret')
    expect(authSession.isAuthenticated()).toBe(true)
    expect(authSession.getProfile()).toEqual({ id: 12, username: 'Huda' })
    expect(localStorage.getItem('customerId')).toBe('12')
  })

  it('clears the session when given no token', () => {
    store({ ...SESSION, ...KEPT })
    const cleared = vi.fn()
    window.addEventListener(SESSION_CLEARED_EVENT, cleared)
    authSession.setSession({ id: 1 }, null)
    window.removeEventListener(SESSION_CLEARED_EVENT, cleared)
    expect(authSession.isAuthenticated()).toBe(false)
    expect(localStorage.getItem('customerId')).toBeNull()
    expect(localStorage.getItem('roomAuthToken')).toBe('room-token')
    expect(cleared).toHaveBeenCalledTimes(1)
  })

  it.each([
    ['absent', null],
    ['not JSON', '{oops'],
    ['not an object', '[1,2]'],
  ])('reads a profile that is %s as none', (_, raw) => {
    if (raw !== null) localStorage.setItem('korvex.auth.profile', raw)
    expect(authSession.getProfile()).toBeNull()
  })

  it('treats unusable storage as empty instead of failing', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied')
    })
    expect(authSession.getToken()).toBeNull()
    expect(authSession.isAuthenticated()).toBe(false)
  })
})
