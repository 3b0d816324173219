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
import { fakeServices, ok, refused, serviceError, type Script } from './fakeServices'
import { memoryVault } from './memoryVault'

type Name = keyof CustomerServices

export type FakeCustomerScript = Script<Name>

export { ok, refused, serviceError }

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
  const { services, calls, called } = fakeServices<Name, CustomerServices>(DEFAULTS, script)
  return { services, calls, called }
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
