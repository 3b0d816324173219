import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { shallowReactive } from 'vue'
import { SESSION_CLEARED_EVENT } from '@/api/authSession'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import {
  customerAccountFixture,
  last,
  ok,
  queuedNotices as notices,
  refused,
  resetAccountWorld,
  settle,
  type FakeCustomerScript,
} from '../../testing/fakeCustomerServices'
import type { SavedAccountLogin } from '../../vault/savedAccountLogins'
import type { CustomerFeatures } from '../customerFeatures'
import { buildCustomerData, formatLastLogin } from './customerData'

beforeEach(() => resetAccountWorld())
afterEach(() => {
  vi.useRealTimers()
  i18n.global.locale.value = 'ar'
})

const stored = () => ({ ...localStorage })

function setup(script: FakeCustomerScript = {}, vault: Record<string, unknown> = {}) {
  const ran: string[] = []
  const features: CustomerFeatures = shallowReactive({
    tabs: shallowReactive({ 'points-history': { panel: async () => ({}), load: () => ran.push('points tab') } }),
    loadTicketHistory: () => ran.push('tickets'),
    loadPointsHistory: () => ran.push('points'),
    loadAvailableServices: () => ran.push('services'),
    loadTicketTypes: () => ran.push('ticket types'),
    loadMyVipProfiles: () => ran.push('own profiles'),
    fetchCelebrities: () => ran.push('celebrities'),
    signOut: [() => ran.push('forget lists')],
    overlays: [],
  })
  const copied: string[] = []
  const { account, fake, store } = customerAccountFixture(script, {
    vault,
    features,
    copyText: (text) => (copied.push(text), true),
  })
  const signIn = async (email = 'sara@example.com', password = 'sara-pass-1') => {
    account.customerEmail.value = email
    account.customerPassword.value = password
    await account.handleCustomerServiceLogin()
    await settle()
  }
  return { account, fake, store, ran, copied, signIn }
}

describe('login', () => {
  it.each<{ name: string; reply: FakeCustomerScript['login']; error: string }>([
    { name: 'wrong password', reply: refused('INVALID_CREDENTIALS'), error: 'Invalid email or password.' },
    {
      name: 'suspended with a reason',
      reply: refused('ACCOUNT_SUSPENDED', { reason: '  Abuse reports ' }),
      error: 'Your account has been suspended.\n\u2068Abuse reports\u2069',
    },
    {
      name: 'suspended without a reason',
      reply: refused('ACCOUNT_SUSPENDED', { reason: ' ' }),
      error: 'Your account has been suspended. Please contact support.',
    },
    { name: 'too many attempts', reply: refused('TOO_MANY_ATTEMPTS'), error: 'Too many login attempts. Please wait.' },
    { name: 'a malformed address', reply: refused('INVALID_EMAIL'), error: 'Please enter both email and password.' },
    { name: 'missing credentials', reply: refused('MISSING_CREDENTIALS'), error: 'Please enter both email and password.' },
    { name: 'another code', reply: refused('SERVER_DOWN', { message: 'Boom' }), error: 'Error during login. Please try again.' },
    { name: 'no answer', reply: 'network', error: 'Error during login. Please try again.' },
    { name: 'an answer without a session', reply: ok({ id: 1, username: 'Sara' }), error: 'Error during login. Please try again.' },
  ])('$name', async ({ reply, error }) => {
    const { account, signIn } = setup({ login: reply })
    await signIn()
    expect(account.loginError.value).toBe(error)
    expect(account.customerServiceLoggedIn.value).toBe(false)
    expect(account.isLoggingIn.value).toBe(false)
    expect(account.customerPassword.value).toBe('sara-pass-1')
    expect(stored()).toEqual({})
  })

  it('refuses empty fields before asking the service', async () => {
    const { account, fake, signIn } = setup()
    await signIn('sara@example.com', '')
    expect(account.loginError.value).toBe('Please enter both email and password.')
    expect(fake.calls).toEqual([])
  })

  it('signs in with remember: session, storage, home summary and the login first in the vault list', async () => {
    const { account, fake, store, ran, signIn } = setup({}, { customerSavedLogins: [{ name: 'khaled@example.com', password: 'k' }] })
    account.customerRememberMe.value = true
    await signIn()
    expect(account.customerServiceLoggedIn.value).toBe(true)
    expect(account.customerName.value).toBe('Sara')
    expect(account.activeCustomerServiceTab.value).toBe('home')
    expect(stored()).toEqual({
      'korvex.auth.token': 'cu_sara',
      'korvex.auth.profile': JSON.stringify({ id: 1, username: 'Sara', email: 'sara@example.com' }),
      customerId: '1',
      customerServiceLoggedIn: 'true',
      customerEmail: 'sara@example.com',
      customerRememberMe: '1',
    })
    expect(fake.called()).toEqual(['login', 'getProfileById', 'getUserPoints'])
    expect(ran).toEqual(['tickets', 'points', 'services'])
    expect(account.customerData.value.totalPoints).toBe(5200)
    expect((store.read('customerSavedLogins') as SavedAccountLogin[]).map((e) => e.name)).toEqual([
      'sara@example.com',
      'khaled@example.com',
    ])
    // Remembered, the password stays in the form; it never reaches the browser's storage.
    expect(account.customerPassword.value).toBe('sara-pass-1')
    expect(JSON.stringify(stored())).not.toContain('sara-pass-1')
  })

  it('signing in without remember forgets that login and empties the password field', async () => {
    localStorage.setItem('customerRememberMe', '1')
    const { account, store, signIn } = setup({}, { customerSavedLogins: [{ name: 'sara@example.com', password: 'old' }] })
    account.customerRememberMe.value = false
    await signIn()
    expect(store.read('customerSavedLogins')).toEqual([])
    expect(localStorage.getItem('customerRememberMe')).toBeNull()
    expect(account.customerPassword.value).toBe('')
  })

  it('a second press while the first login runs sends nothing', async () => {
    let finish: (value: unknown) => void = () => {}
    const { account, fake } = setup({ login: () => new Promise((resolve) => (finish = resolve)) })
    account.customerEmail.value = 'sara@example.com'
    account.customerPassword.value = 'x'
    const first = account.handleCustomerServiceLogin()
    await account.handleCustomerServiceLogin()
    finish({ id: 1, username: 'Sara', token: 't' })
    await first
    expect(fake.called().filter((name) => name === 'login')).toHaveLength(1)
  })
})

describe('the summary', () => {
  it.each<{ name: string; points: Record<string, unknown>; total: number; giftable: number }>([
    { name: 'giftable within the total', points: { points: 5200, giftable_points: 1800 }, total: 5200, giftable: 1800 },
    { name: 'giftable above the total', points: { points: 100, giftable_points: 900 }, total: 100, giftable: 100 },
    { name: 'giftable below 0', points: { points: 100, giftable_points: -5 }, total: 100, giftable: 0 },
    { name: 'giftable absent', points: { points: 70 }, total: 70, giftable: 70 },
    { name: 'giftable not a number', points: { points: 70, giftable_points: 'lots' }, total: 70, giftable: 0 },
    { name: 'points not a number', points: { points: null, giftable_points: 5 }, total: 0, giftable: 0 },
  ])('$name', ({ points, total, giftable }) => {
    const data = buildCustomerData({ email: 'a@b.co' }, points)
    expect([data.totalPoints, data.giftablePoints]).toEqual([total, giftable])
    expect([data.earningId, data.accountType, data.lastTransaction]).toEqual(['N/A', 'Standard', 'N/A'])
  })

  it('falls back when the points cannot be read, and when the profile cannot be read', async () => {
    const noPoints = setup({ getUserPoints: 'network' })
    await noPoints.signIn()
    expect(noPoints.account.customerData.value).toMatchObject({
      totalPoints: 0,
      lastTransaction: 'Never',
      earningId: 'KX-10001',
      email: 'sara@example.com',
    })
    expect(noPoints.ran).toEqual(['tickets', 'services'])

    const noProfile = setup({ getProfileById: 'network', getUserPoints: ok({ points: 42, points_used: 7, open_tickets: 3 }) })
    await noProfile.signIn()
    expect(noProfile.account.customerData.value).toMatchObject({ totalPoints: 42, pointsUsed: 7, openTickets: 0, email: '' })
    expect(noProfile.ran).toEqual([])
  })

  it('an answer of an ended session is not shown under the next one', async () => {
    let answerPoints: (value: unknown) => void = () => {}
    const { account, signIn } = setup({
      getUserPoints: [() => new Promise((resolve) => (answerPoints = resolve)), ok({ points: 1 })],
    })
    await signIn()
    account.handleCustomerServiceSignOut()
    answerPoints({ points: 999999 })
    await settle()
    expect(account.customerData.value.totalPoints).toBe(0)
  })

  it.each([
    ['2025-03-05T07:04:00', '05/03/2025 07:04'],
    ['', 'N/A'],
    [null, 'N/A'],
    ['not a date', 'N/A'],
  ])('last login %j reads %s', (value, expected) => {
    expect(formatLastLogin(value)).toBe(expected)
  })
})

describe('the session', () => {
  it('a restart with the three keys shows the area signed in before any answer', async () => {
    localStorage.setItem('customerServiceLoggedIn', 'true')
    localStorage.setItem('customerEmail', 'sara@example.com')
    localStorage.setItem('customerId', '1')
    const { account, fake } = setup()
    account.restoreCustomerSession()
    expect([account.customerServiceLoggedIn.value, account.customerEmail.value, account.customerName.value]).toEqual([
      true,
      'sara@example.com',
      '',
    ])
    await settle()
    expect(account.customerName.value).toBe('Sara')
    expect(fake.called()).toEqual(['getProfileById', 'getProfileById', 'getUserPoints'])
  })

  it('signing out forgets the area but keeps the e-mail, remember-me and the remembered logins', async () => {
    localStorage.setItem('roomAuthToken', 'room')
    const { account, ran, signIn } = setup()
    account.customerRememberMe.value = true
    await signIn()
    const cleared = vi.fn()
    window.addEventListener(SESSION_CLEARED_EVENT, cleared)
    account.activeCustomerServiceTab.value = 'change-password'
    account.customerNewPassword.value = 'typed'
    account.handleCustomerServiceSignOut()
    window.removeEventListener(SESSION_CLEARED_EVENT, cleared)
    expect(cleared).toHaveBeenCalledTimes(1)
    expect(stored()).toEqual({ roomAuthToken: 'room', customerRememberMe: '1' })
    expect(last(ran)).toBe('forget lists')
    expect([account.customerEmail.value, account.customerPassword.value, account.customerName.value]).toEqual([
      'sara@example.com',
      '',
      '',
    ])
    expect([account.activeCustomerServiceTab.value, account.customerNewPassword.value]).toEqual(['home', ''])
    expect(account.customerData.value.earningId).toBe('')
  })

  it('a tab change finds the account suspended: signed out with the reason after a space', async () => {
    const { account, ran, signIn } = setup({ getMe: ok({ status: 'Suspended', suspension_reason: ' Spam ' }) })
    await signIn()
    account.setActiveCustomerServiceTab('points-history')
    expect(last(ran)).toBe('points tab')
    await settle()
    expect(account.customerServiceLoggedIn.value).toBe(false)
    expect(last(notices())).toEqual(['error', 'Error', 'Your account has been suspended. \u2068Spam\u2069'])
  })

  it('entering the Customer Service tab loads the summary and the lists of the features', async () => {
    const { account, ran, fake, signIn } = setup()
    await signIn()
    account.setActiveCustomerServiceTab('points-history')
    ran.length = 0
    fake.calls.length = 0
    account.onCustomerServiceEntered()
    await settle()
    expect(ran).toEqual(['ticket types', 'points tab', 'own profiles', 'celebrities', 'tickets', 'points', 'services'])
    expect(fake.called()).toEqual(['getProfileById', 'getUserPoints'])
  })

  it('the session ended by another request signs the area out', async () => {
    const { account, signIn } = setup()
    await signIn()
    account.onSessionCleared()
    expect(account.customerServiceLoggedIn.value).toBe(false)
  })
})

describe('the home tab and the password', () => {
  it('copies a real earning id and nothing for N/A', async () => {
    const { account, copied, signIn } = setup({ getProfileById: ok({ username: 'Sara' }) })
    await signIn()
    account.copyEarningId()
    expect(copied).toEqual([])
    account.customerData.value = { ...account.customerData.value, earningId: ' KX-7 ' }
    account.copyEarningId()
    expect(copied).toEqual(['KX-7'])
    expect(last(notices())).toEqual(['success', 'Success', 'Earning ID copied to clipboard!'])
  })

  it.each<{ name: string; fields: [string, string, string]; reply?: FakeCustomerScript['changePassword']; text: string; kind: string }>([
    { name: 'no current password', fields: ['', 'abcdef', 'abcdef'], text: 'Please enter your current password.', kind: 'warning' },
    { name: 'too short', fields: ['old', 'abcde', 'abcde'], text: 'New password must be at least 6 characters.', kind: 'warning' },
    { name: 'not confirmed', fields: ['old', 'abcdef', 'abcdeg'], text: 'New passwords do not match.', kind: 'warning' },
    {
      name: 'wrong current',
      fields: ['old', 'abcdef', 'abcdef'],
      reply: refused('WRONG_CURRENT_PASSWORD'),
      text: 'Current password is incorrect.',
      kind: 'warning',
    },
    {
      name: 'locked with the service\'s text',
      fields: ['old', 'abcdef', 'abcdef'],
      reply: refused('ACCOUNT_LOCKED', { message: 'Locked for 15 minutes.' }),
      text: 'Locked for 15 minutes.',
      kind: 'warning',
    },
    {
      name: 'locked without a text',
      fields: ['old', 'abcdef', 'abcdef'],
      reply: refused('ACCOUNT_LOCKED'),
      text: 'Too many failed attempts. Try again later.',
      kind: 'error',
    },
    {
      name: 'another failure',
      fields: ['old', 'abcdef', 'abcdef'],
      reply: 'network',
      text: 'Error changing password. Please try again.',
      kind: 'error',
    },
  ])('refused: $name', async ({ fields, reply, text, kind }) => {
    const { account, signIn } = setup(reply ? { changePassword: reply } : {})
    await signIn()
    notify.clear()
    ;[account.customerCurrentPassword.value, account.customerNewPassword.value, account.customerConfirmPassword.value] = fields
    await account.handleCustomerPasswordChange()
    expect(notices()).toEqual([[kind, expect.any(String), text]])
    expect(account.customerServiceLoggedIn.value).toBe(true)
  })

  it('a changed password signs out 1.5 s later, but not a session started since', async () => {
    vi.useFakeTimers()
    const { account, signIn } = setup()
    const change = async (current: string, next: string) => {
      account.customerCurrentPassword.value = current
      account.customerNewPassword.value = next
      account.customerConfirmPassword.value = next
      await account.handleCustomerPasswordChange()
    }
    await signIn()
    await change('sara-pass-1', 'new-pass-1')
    expect(account.customerNewPassword.value).toBe('')
    vi.advanceTimersByTime(1499)
    expect(account.customerServiceLoggedIn.value).toBe(true)
    vi.advanceTimersByTime(1)
    expect(account.customerServiceLoggedIn.value).toBe(false)

    await signIn()
    await change('new-pass-1', 'newer-pass')
    account.handleCustomerServiceSignOut()
    await signIn()
    vi.advanceTimersByTime(2000)
    expect(account.customerServiceLoggedIn.value).toBe(true)
  })

  it('fills the form from the newest remembered login only when remember-me is set and nothing was typed', async () => {
    const list = [
      { name: 'new@example.com', password: 'n' },
      { name: 'old@example.com', password: 'o' },
    ]
    const { account } = setup()
    account.fillFromRemembered(list)
    expect(account.customerEmail.value).toBe('')
    account.customerRememberMe.value = true
    account.fillFromRemembered(list)
    expect([account.customerEmail.value, account.customerPassword.value]).toEqual(['new@example.com', 'n'])
    account.customerEmail.value = 'typed@example.com'
    account.customerPassword.value = ''
    account.fillFromRemembered(list)
    expect(account.customerEmail.value).toBe('typed@example.com')
  })
})
