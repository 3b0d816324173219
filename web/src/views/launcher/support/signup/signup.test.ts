import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { i18n } from '@/shell/locale'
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
import { normalizePhoneDigits, PHONE_DIAL_CODES, phoneCountryOptions } from './phoneDialCodes'
import { createSignup } from './signupStore'
import { checkSignup, codeFromInput, countdownLabel, type SignupFields } from './signupRules'

beforeEach(() => resetAccountWorld())
afterEach(() => {
  vi.useRealTimers()
  i18n.global.locale.value = 'ar'
})

function setup(script: FakeCustomerScript = {}) {
  const { account, fake } = customerAccountFixture(script)
  const signup = createSignup({ account, services: fake.services, locale: () => 'en' })
  return { fake, account, signup }
}

const FORM: SignupFields = {
  fullName: 'Mays Ali Hassan',
  phone: '0944 123 456',
  email: 'mays@example.com',
  password: 'mays-pass',
  confirmPassword: 'mays-pass',
  dial: '+963',
}

describe('the sign-up checks, in order', () => {
  it.each<{ name: string; change: Partial<SignupFields>; error?: string; phone?: string }>([
    { name: 'a name of one letter', change: { fullName: ' M ', phone: '1' }, error: 'Please enter your full name.' },
    {
      name: 'Arabic-Indic digits with direction marks and no-break spaces',
      change: { phone: '\u200f٠٩٤٤\u00a0١٢٣\u2066۴۵۶\u2069' },
      phone: '+9630944123456',
    },
    { name: '4 digits', change: { phone: '12-34' }, error: 'Please enter a valid phone number.' },
    { name: '5 digits', change: { phone: '12345' }, phone: '+96312345' },
    { name: '15 digits', change: { phone: '123456789012345' }, phone: '+963123456789012345' },
    { name: '16 digits', change: { phone: '1234567890123456' }, error: 'Please enter a valid phone number.' },
    { name: 'a one-letter end of the domain', change: { email: 'mays@example.c' }, error: 'Please enter a valid email address.' },
    { name: 'a two-letter end of the domain', change: { email: ' mays@example.co ' } },
    { name: 'no at sign', change: { email: 'mays.example.com' }, error: 'Please enter a valid email address.' },
    { name: 'a short password', change: { password: '12345', confirmPassword: '12345' }, error: 'Password must be at least 6 characters.' },
    { name: 'a mismatched confirmation', change: { confirmPassword: 'mays-pasS' }, error: 'Passwords do not match.' },
  ])('$name', ({ change, error, phone }) => {
    const result = checkSignup({ ...FORM, phone: '0944123456', ...change })
    if (error) expect(result).toMatchObject({ ok: false, error })
    else expect(result).toMatchObject({ ok: true, phone: phone ?? '+9630944123456' })
  })

  it('folds every digit form and drops marks', () => {
    expect(normalizePhoneDigits(' \u202b+٩٦٣ (۹۴۴) 12\u200b3\u202c ')).toBe('963944123')
  })
})

describe('the dialling codes', () => {
  it('lists 97 countries, the Arab priority ones first, then by name in the language', () => {
    expect(Object.keys(PHONE_DIAL_CODES)).toHaveLength(97)
    const en = phoneCountryOptions('en')
    expect(en).toHaveLength(97)
    expect(en.slice(0, 3).map((o) => [o.code, o.dial, o.flag])).toEqual([
      ['SY', '+963', '🇸🇾'],
      ['LB', '+961', '🇱🇧'],
      ['EG', '+20', '🇪🇬'],
    ])
    const rest = en.slice(23).map((o) => o.name)
    expect(rest).toEqual([...rest].sort((a, b) => a.localeCompare(b, 'en')))
    expect(en[23].name).toBe('Afghanistan')
    const ar = phoneCountryOptions('ar')
    expect(ar[0].name).toBe('سوريا')
    expect(ar.find((o) => o.code === 'US')).toMatchObject({ dial: '+1', name: 'الولايات المتحدة' })
  })
})

describe('sign-up', () => {
  it('sends the form, opens the code dialog with the service\'s clocks, and signs in with the code', async () => {
    vi.useFakeTimers({ now: new Date(2025, 0, 1, 10, 0, 0) })
    const { fake, account, signup } = setup({ signup: ok({ pendingEmail: 'mays@example.com', expiresInMinutes: 10, resendCooldownSeconds: 30 }) })
    signup.openSignupModal()
    signup.selectSignupCountry('EG')
    signup.signupFullName.value = ' Mays Ali '
    signup.signupPhone.value = '٠١٠ ١٢٣ ٤٥٦٧'
    signup.signupEmail.value = 'mays@example.com'
    signup.signupPassword.value = 'mays-pass'
    signup.signupConfirmPassword.value = 'mays-pass'
    await signup.submitSignup()
    expect(fake.calls[0]).toEqual([
      'signup',
      { fullName: 'Mays Ali', phone: '+200101234567', email: 'mays@example.com', password: 'mays-pass', locale: 'en' },
    ])
    expect(signup.signupPhone.value).toBe('0101234567')
    expect([signup.showSignupModal.value, signup.showVerifyEmailModal.value]).toEqual([false, true])
    expect(notices()).toEqual([['success', 'Verification code sent', 'Check your inbox and enter the 6-digit code.']])
    expect([signup.verifyExpiresLabel.value, signup.verifyResendSecondsRemaining.value]).toEqual(['10:00', 30])

    // The clock ticks every second; a part-second left reads as a whole one.
    vi.advanceTimersByTime(1)
    expect([signup.verifyExpiresLabel.value, signup.verifyResendSecondsRemaining.value]).toEqual(['10:00', 30])
    vi.advanceTimersByTime(29_999)
    expect([signup.verifyExpiresLabel.value, signup.verifyResendSecondsRemaining.value]).toEqual(['09:30', 0])
    vi.advanceTimersByTime(600_000)
    expect(signup.verifyExpiresLabel.value).toBe('00:00')

    signup.verifyCodeInput.value = ' 12 34 5 '
    await signup.submitVerifyEmail()
    expect(signup.mailVerifyError.value).toBe('Please enter the 6-digit code.')
    signup.verifyCodeInput.value = '١٢ ٣٤ ٥٦'
    await signup.submitVerifyEmail()
    await settle()
    expect(fake.calls.find(([name]) => name === 'verifyEmailCode')).toEqual(['verifyEmailCode', 'mays@example.com', '123456'])
    expect(account.customerServiceLoggedIn.value).toBe(true)
    expect(localStorage.getItem('customerEmail')).toBe('mays@example.com')
    expect(signup.showVerifyEmailModal.value).toBe(false)
    expect(last(notices())).toEqual(['success', 'Account created successfully!', ''])
    expect(vi.getTimerCount()).toBe(0)
  })

  it.each<{ name: string; reply: FakeCustomerScript['signup']; error: string }>([
    { name: 'an address already registered', reply: refused('EMAIL_EXISTS'), error: 'This email is already registered. Try signing in instead.' },
    { name: 'the service refuses the phone', reply: refused('INVALID_PHONE'), error: 'Please enter a valid phone number.' },
    { name: 'a message of its own', reply: refused('PAUSED', { message: 'Sign-ups are paused.' }), error: 'Sign-ups are paused.' },
    { name: 'no answer', reply: 'network', error: 'Could not create account. Please try again.' },
  ])('refused: $name', async ({ reply, error }) => {
    const { signup } = setup({ signup: reply })
    signup.openSignupModal()
    signup.signupFullName.value = FORM.fullName
    signup.signupPhone.value = FORM.phone
    signup.signupEmail.value = FORM.email
    signup.signupPassword.value = FORM.password
    signup.signupConfirmPassword.value = FORM.confirmPassword
    await signup.submitSignup()
    expect(signup.signupError.value).toBe(error)
    expect([signup.showSignupModal.value, signup.signupBusy.value]).toEqual([true, false])
  })

  it('an earlier code still valid: the notice says so, and missing clocks take 15 min and 60 s', async () => {
    vi.useFakeTimers()
    const { signup } = setup({ signup: ok({ code: 'PENDING_EXISTS', expiresInMinutes: 0, resendCooldownSeconds: 'soon' }) })
    signup.signupFullName.value = FORM.fullName
    signup.signupPhone.value = FORM.phone
    signup.signupEmail.value = ' typed@example.com '
    signup.signupPassword.value = FORM.password
    signup.signupConfirmPassword.value = FORM.confirmPassword
    await signup.submitSignup()
    expect(signup.verifyEmail.value).toBe('typed@example.com')
    expect([signup.verifyExpiresLabel.value, signup.verifyResendSecondsRemaining.value]).toEqual(['15:00', 60])
    expect(notices()).toEqual([
      ['success', 'Verification code sent', 'A code was already sent. Enter it or wait for the resend timer.'],
    ])
  })
})

describe('the code dialog', () => {
  function open(script: FakeCustomerScript) {
    vi.useFakeTimers()
    const made = setup(script)
    made.signup.openVerifyEmailModal(' mays@example.com ', 15, 60, false)
    made.signup.verifyCodeInput.value = '000000'
    return made
  }

  it('a wrong code says how many attempts remain', async () => {
    const { signup } = open({ verifyEmailCode: refused('WRONG_CODE', { attemptsRemaining: 2 }) })
    await signup.submitVerifyEmail()
    expect(signup.mailVerifyError.value).toBe('Wrong code. 2 attempts remaining.')
    expect(signup.verifyAttemptsLeft.value).toBe(2)
    vi.advanceTimersByTime(5000)
    expect(signup.showVerifyEmailModal.value).toBe(true)
  })

  it.each([
    ['TOO_MANY_ATTEMPTS', 'Too many wrong attempts. Please sign up again.'],
    ['CODE_EXPIRED', 'The code has expired. Please sign up again.'],
    ['NO_PENDING', 'No pending verification. Please sign up again.'],
  ])('%s returns to an empty sign-up 1.5 s later', async (code, text) => {
    const { signup, fake } = open({ verifyEmailCode: refused(code) })
    signup.signupEmail.value = 'left@over.com'
    await signup.submitVerifyEmail()
    expect(signup.mailVerifyError.value).toBe(text)
    // Pressed again while the text shows: nothing more is sent.
    await signup.submitVerifyEmail()
    vi.advanceTimersByTime(1499)
    expect([signup.showVerifyEmailModal.value, signup.showSignupModal.value]).toEqual([true, false])
    vi.advanceTimersByTime(1)
    expect([signup.showVerifyEmailModal.value, signup.showSignupModal.value]).toEqual([false, true])
    expect(signup.signupEmail.value).toBe('')
    expect(fake.called()).toEqual(['verifyEmailCode'])
  })

  it('Cancel or "×" during the pause after an expired code leaves a later Verify working', async () => {
    const { signup, fake } = open({ verifyEmailCode: [refused('CODE_EXPIRED'), refused('WRONG_CODE', { attemptsRemaining: 4 })] })
    await signup.submitVerifyEmail()
    signup.closeVerifyEmailModal()
    expect(vi.getTimerCount()).toBe(0)
    signup.openVerifyEmailModal('mays@example.com', 15, 60, true)
    signup.verifyCodeInput.value = '111111'
    await signup.submitVerifyEmail()
    expect(fake.called()).toEqual(['verifyEmailCode', 'verifyEmailCode'])
    expect(signup.mailVerifyError.value).toBe('Wrong code. 4 attempts remaining.')
  })

  it('resending waits for the cooldown, then obeys the service\'s own wait', async () => {
    const { signup, fake } = open({ resendVerificationCode: [ok({ resendCooldownSeconds: 45 }), refused('COOLDOWN', { retryAfterSeconds: 30 }), refused('SEND_LIMIT')] })
    await signup.resendVerifyEmailCode()
    expect(fake.calls).toEqual([])
    vi.advanceTimersByTime(60_000)
    await signup.resendVerifyEmailCode()
    expect(fake.calls).toEqual([['resendVerificationCode', 'mays@example.com', 'en']])
    expect(signup.verifyResendSecondsRemaining.value).toBe(45)
    expect(last(notices())).toEqual(['success', 'Verification code sent', 'Check your inbox and enter the 6-digit code.'])
    vi.advanceTimersByTime(45_000)
    await signup.resendVerifyEmailCode()
    expect(signup.mailVerifyError.value).toBe('Please wait before requesting another code.')
    expect(signup.verifyResendSecondsRemaining.value).toBe(30)
    vi.advanceTimersByTime(29_000)
    expect(signup.verifyResendSecondsRemaining.value).toBe(1)
    vi.advanceTimersByTime(1_000)
    await signup.resendVerifyEmailCode()
    expect(signup.mailVerifyError.value).toBe('Too many code requests. Please wait and try again later.')
  })

  it('closing stops the clock', () => {
    const { signup } = open({})
    expect(vi.getTimerCount()).toBe(1)
    signup.closeVerifyEmailModal()
    expect(vi.getTimerCount()).toBe(0)
  })

  it.each([
    ['123456', '123456'],
    [' 123 456 ', '123456'],
    ['۱۲۳۴۵۶', '123456'],
    ['12345', null],
    ['1234567', null],
    ['12a456', null],
  ])('the code %j reads as %j', (typed, code) => {
    expect(codeFromInput(typed)).toBe(code)
  })

  it.each([
    [0, '00:00'],
    [1, '00:01'],
    [59_001, '01:00'],
    [900_000, '15:00'],
    [-5, '00:00'],
  ])('%i ms left reads %s', (left, label) => {
    expect(countdownLabel(1_000_000 + left, 1_000_000)).toBe(label)
  })
})
