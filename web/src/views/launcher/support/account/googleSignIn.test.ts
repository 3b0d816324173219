import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { notifications } from '@/shell/useNotifications'
import { customerAccountFixture, ok, refused, resetAccountWorld, type FakeCustomerScript } from '../../testing/fakeCustomerServices'
import { createGoogleSignIn } from './googleSignIn'

beforeEach(() => resetAccountWorld())
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

const CALLBACK = { code: '4/0Ab-xyz', redirect_uri: 'http://127.0.0.1:54545/callback' }

function setup({ desktop = true, host = async () => CALLBACK, script = {} }: {
  desktop?: boolean
  host?: (clientId: string) => Promise<typeof CALLBACK>
  script?: FakeCustomerScript
} = {}) {
  const { account, fake, store } = customerAccountFixture(script)
  const asked: string[] = []
  const google = createGoogleSignIn(account, {
    isDesktopHost: () => desktop,
    clientId: '1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com',
    signInWithHost: (clientId) => (asked.push(clientId), host(clientId)),
    services: fake.services,
  })
  return { account, google, fake, store, asked }
}

describe('Google sign-in fails with the text of its cause, and the button comes back', () => {
  it.each<{ name: string; desktop?: boolean; host?: () => Promise<typeof CALLBACK>; reply?: FakeCustomerScript['googleSignIn']; error: string }>([
    { name: 'a plain browser', desktop: false, error: 'Google sign-in is only available in the Korvex desktop app.' },
    { name: 'the host times out', host: () => Promise.reject('Timed out waiting for Google sign-in'), error: 'Google sign-in failed. Please try again.' },
    { name: 'the host has no client id', host: () => Promise.reject('Google Client ID is not configured'), error: 'Google sign-in failed. Please try again.' },
    {
      name: 'a suspended account',
      reply: refused('ACCOUNT_SUSPENDED', { reason: 'Chargeback' }),
      error: 'Your account has been suspended.\n\u2068Chargeback\u2069',
    },
    { name: 'a suspended account without a reason', reply: refused('ACCOUNT_SUSPENDED'), error: 'Your account has been suspended.' },
    { name: 'an unverified Google address', reply: refused('OAUTH_EMAIL_NOT_VERIFIED'), error: 'Your Google email is not verified.' },
    { name: 'another refusal with a message', reply: refused('INVALID_REDIRECT', { message: 'Bad redirect.' }), error: 'Bad redirect.' },
    { name: 'no answer from the service', reply: 'network', error: 'Network Error' },
    { name: 'an answer without a session', reply: ok({ id: 4, username: 'lina' }), error: 'Google sign-in failed. Please try again.' },
  ])('$name', async ({ desktop, host, reply, error }) => {
    const { account, google } = setup({ desktop, host, script: reply ? { googleSignIn: reply } : {} })
    account.loginError.value = 'older text'
    await google.showGoogleComingSoon()
    expect(account.loginError.value).toBe(error)
    expect(account.isLoggingIn.value).toBe(false)
    expect(account.customerServiceLoggedIn.value).toBe(false)
  })
})

describe('Google sign-in succeeds', () => {
  it('signs in with the code the host received, never remembered', async () => {
    localStorage.setItem('customerRememberMe', '1')
    const { account, google, fake, store, asked } = setup()
    account.customerRememberMe.value = true
    account.customerEmail.value = 'typed@example.com'
    await google.showGoogleComingSoon()
    expect(asked).toEqual(['1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com'])
    expect(fake.calls[0]).toEqual(['googleSignIn', '4/0Ab-xyz', 'http://127.0.0.1:54545/callback'])
    expect(account.customerServiceLoggedIn.value).toBe(true)
    expect(account.customerEmail.value).toBe('lina.g@gmail.com')
    expect({ ...localStorage }).toMatchObject({ customerServiceLoggedIn: 'true', customerEmail: 'lina.g@gmail.com', customerId: '4' })
    expect(store.read('customerSavedLogins')).toBeUndefined()
    expect(notifications.queue.map((n) => [n.title, n.message])).toEqual([['Welcome back', '\u2068lina\u2069']])
  })

  it('a new account is welcomed as such; an answer without e-mail keeps the typed one in the form', async () => {
    const { account, google } = setup({ script: { googleSignIn: ok({ id: 11, username: 'new', token: 't', isNewAccount: true }) } })
    account.customerEmail.value = 'typed@example.com'
    await google.showGoogleComingSoon()
    expect(account.customerEmail.value).toBe('typed@example.com')
    expect(localStorage.getItem('customerEmail')).toBe('')
    expect(notifications.queue.map((n) => [n.title, n.message])).toEqual([['Welcome to Korvex', 'Your account is ready.']])
  })

  it('a second press while the first waits asks the host once', async () => {
    let answer: (value: typeof CALLBACK) => void = () => {}
    const { account, google, asked } = setup({ host: () => new Promise((resolve) => (answer = resolve)) })
    const first = google.showGoogleComingSoon()
    await google.showGoogleComingSoon()
    expect(account.isLoggingIn.value).toBe(true)
    answer(CALLBACK)
    await first
    expect(asked).toHaveLength(1)
    expect(account.isLoggingIn.value).toBe(false)
  })
})
