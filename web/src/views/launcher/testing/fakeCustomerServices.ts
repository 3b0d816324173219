// A stand-in for the customer account's REST calls: each answers what the test scripted (a body, a refusal
// with the service's error body, or a request that never got an answer), and every call is recorded; and the
// account built over them that the account tests start from.
import { shallowReactive } from 'vue'
import { i18n } from '@/shell/locale'
import { notifications, notify } from '@/shell/useNotifications'
import { createCustomerAccount } from '../support/account/customerStore'
import type { CustomerServices } from '../support/account/customerServices'
import type { CustomerFeatures } from '../support/customerFeatures'
import { createSavedAccountList } from '../vault/savedAccountLogins'
import { memoryVault } from './memoryVault'

type Name = keyof CustomerServices
type Reply = { body: unknown } | { fail: Record<string, unknown> } | 'network' | (() => Promise<unknown>)

export type FakeCustomerScript = Partial<Record<Name, Reply | Reply[]>>

export const ok = (body: unknown = {}): Reply => ({ body })
export const refused = (code: string, fields: Record<string, unknown> = {}): Reply => ({ fail: { code, ...fields } })

/** The error the HTTP client rejects with when the service answered with an error body. */
export const serviceError = (data: Record<string, unknown>) =>
  Object.assign(new Error('Request failed with status code 400'), { response: { status: 400, data } })

const DEFAULTS: Record<Name, unknown> = {
  login: { id: 1, username: 'Sara', email: 'sara@example.com', token: 'cu_sara' },
  getProfileById: { id: 1, username: 'Sara', email: 'sara@example.com', earning_id: 'KX-10001', status: 'Active' },
  getUserPoints: { points: 5200, giftable_points: 1800 },
  getMe: { id: 1, status: 'Active' },
  changePassword: { success: true },
  signup: { pendingEmail: 'mays@example.com', expiresInMinutes: 15, resendCooldownSeconds: 60 },
  verifyEmailCode: { id: 9, username: 'Mays', email: 'mays@example.com', token: 'cu_mays' },
  resendVerificationCode: { expiresInMinutes: 15, resendCooldownSeconds: 60 },
  googleSignIn: { id: 4, username: 'lina', email: 'lina.g@gmail.com', token: 'cu_lina', isNewAccount: false },
}

export function fakeCustomerServices(script: FakeCustomerScript = {}) {
  const calls: Array<[Name, ...unknown[]]> = []
  const queues = new Map<Name, Reply[]>()
  for (const [name, reply] of Object.entries(script) as Array<[Name, Reply | Reply[]]>) {
    queues.set(name, Array.isArray(reply) ? [...reply] : [reply])
  }
  const answer =
    (name: Name) =>
    (...args: unknown[]): Promise<never> => {
      calls.push([name, ...args])
      const queue = queues.get(name)
      // The last scripted reply keeps answering once the ones before it are used.
      const reply = queue && queue.length > 1 ? queue.shift()! : queue?.[0] ?? ok(DEFAULTS[name])
      if (typeof reply === 'function') return reply() as Promise<never>
      if (reply === 'network') return Promise.reject(new Error('Network Error'))
      if ('fail' in reply) return Promise.reject(serviceError(reply.fail))
      return Promise.resolve(structuredClone(reply.body) as never)
    }
  const services = Object.fromEntries((Object.keys(DEFAULTS) as Name[]).map((name) => [name, answer(name)])) as unknown as CustomerServices
  return { services, calls, called: () => calls.map(([name]) => name) }
}

/** A customer area without any of the later features (no tabs, loaders or dialogs beyond its own). */
export const noCustomerFeatures = (): CustomerFeatures =>
  shallowReactive<CustomerFeatures>({ tabs: shallowReactive<CustomerFeatures['tabs']>({}), signOut: [], overlays: [] })

/** The last item of a list. */
export const last = <T>(list: readonly T[]): T | undefined => list[list.length - 1]

/**
 * A customer account over scripted services and an in-memory vault, as each account test starts from:
 * English texts, empty storage and no notices.
 */
export function customerAccountFixture(
  script: FakeCustomerScript = {},
  { vault = {}, features = noCustomerFeatures(), copyText }: AccountFixtureOptions = {},
) {
  const fake = fakeCustomerServices(script)
  const store = memoryVault(vault)
  const account = createCustomerAccount({
    services: fake.services,
    savedLogins: createSavedAccountList('customerSavedLogins', store.vault),
    features,
    copyText,
  })
  return { account, fake, store }
}

export interface AccountFixtureOptions {
  vault?: Record<string, unknown>
  features?: CustomerFeatures
  copyText?: (text: string) => boolean
}

/** Resets what the account tests share: storage, notices and the interface language (English while testing). */
export function resetAccountWorld(locale: 'en' | 'ar' = 'en'): void {
  localStorage.clear()
  notify.clear()
  i18n.global.locale.value = locale
}

/** The notices queued, as [type, title, message]. */
export const queuedNotices = () => notifications.queue.map(({ type, title, message }) => [type, title, message])

/** Lets scripted answers (settled promises) run through their chains; works under fake timers too. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i++) await Promise.resolve()
}
