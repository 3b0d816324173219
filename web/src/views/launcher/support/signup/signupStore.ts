// Sign-up with an e-mailed code: the sign-up dialog sends the form, the service e-mails a six-digit code, and
// the code dialog takes it, with resending and expiry. A verified code signs the customer in as a login does.
import { computed, ref } from 'vue'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import { translateOr } from '../../shared/translateOr'
import { failureOf } from '../account/accountTexts'
import { customerAccount, type CustomerAccount } from '../account/customerStore'
import { restCustomerServices, type CustomerServices } from '../account/customerServices'
import { PHONE_DIAL_CODES, phoneCountryOptions } from './phoneDialCodes'
import {
  BACK_TO_SIGNUP_MS,
  checkSignup,
  CODE_ATTEMPTS,
  codeFromInput,
  countdownLabel,
  DEFAULT_CODE_MINUTES,
  DEFAULT_RESEND_SECONDS,
  positiveOr,
  resendFailure,
  secondsUntil,
  signupFailureText,
  verifyFailure,
} from './signupRules'

const CLOCK_MS = 1000

export interface SignupOptions {
  account?: CustomerAccount
  services?: Pick<CustomerServices, 'signup' | 'verifyEmailCode' | 'resendVerificationCode'>
  locale?: () => string
}

export function createSignup(options: SignupOptions = {}) {
  const account = options.account ?? customerAccount
  const services = options.services ?? restCustomerServices
  const locale = options.locale ?? (() => i18n.global.locale.value)

  const showSignupModal = ref(false)
  const signupFullName = ref('')
  const signupPhone = ref('')
  const signupEmail = ref('')
  const signupPassword = ref('')
  const signupConfirmPassword = ref('')
  const showSignupPassword = ref(false)
  const signupError = ref('')
  const signupBusy = ref(false)
  const signupPhoneCountry = ref('SY')
  const signupCountryOpen = ref(false)

  const PHONE_COUNTRY_OPTIONS = computed(() => phoneCountryOptions(locale()))
  const signupPhoneDial = computed(() => PHONE_DIAL_CODES[signupPhoneCountry.value] ?? '')
  const signupCountrySelected = computed(
    () => PHONE_COUNTRY_OPTIONS.value.find((option) => option.code === signupPhoneCountry.value) ?? null,
  )

  const showVerifyEmailModal = ref(false)
  const verifyEmail = ref('')
  const verifyCodeInput = ref('')
  const verifyBusy = ref(false)
  const mailVerifyError = ref('')
  const verifyExpiresAt = ref(0)
  const verifyResendAt = ref(0)
  const verifyAttemptsLeft = ref(CODE_ATTEMPTS)
  const verifyNow = ref(Date.now())
  const verifyExpiresLabel = computed(() => countdownLabel(verifyExpiresAt.value, verifyNow.value))
  const verifyResendSecondsRemaining = computed(() => secondsUntil(verifyResendAt.value, verifyNow.value))

  let clock: ReturnType<typeof setInterval> | undefined
  let backToSignup: ReturnType<typeof setTimeout> | undefined

  function stopClock(): void {
    clearInterval(clock)
    clock = undefined
  }

  /** Drops the pause before the return to sign-up; while it runs, Verify sends nothing. */
  function cancelBackToSignup(): void {
    clearTimeout(backToSignup)
    backToSignup = undefined
  }

  function startClock(): void {
    stopClock()
    verifyNow.value = Date.now()
    clock = setInterval(() => (verifyNow.value = Date.now()), CLOCK_MS)
  }

  function openSignupModal(): void {
    signupFullName.value = ''
    signupPhone.value = ''
    signupEmail.value = ''
    signupPassword.value = ''
    signupConfirmPassword.value = ''
    signupError.value = ''
    signupBusy.value = false
    signupCountryOpen.value = false
    showSignupModal.value = true
  }

  function closeSignupModal(): void {
    signupCountryOpen.value = false
    showSignupModal.value = false
  }

  function toggleSignupCountry(): void {
    if (signupBusy.value) return
    signupCountryOpen.value = !signupCountryOpen.value
  }

  function closeSignupCountry(): void {
    signupCountryOpen.value = false
  }

  function selectSignupCountry(code: string): void {
    signupPhoneCountry.value = code
    signupCountryOpen.value = false
    signupError.value = ''
  }

  function codeSentNotice(reused: boolean): void {
    notify.success(
      translateOr('chat.support.verifyEmail.codeSentTitle', 'Verification code sent'),
      reused
        ? translateOr(
            'chat.support.verifyEmail.codeReusedBody',
            'A code was already sent. Enter it or wait for the resend timer.',
          )
        : translateOr('chat.support.verifyEmail.codeSentBody', 'Check your inbox and enter the 6-digit code.'),
    )
  }

  function setClocks(minutes: unknown, seconds: unknown): void {
    const now = Date.now()
    verifyExpiresAt.value = now + positiveOr(minutes, DEFAULT_CODE_MINUTES) * 60_000
    verifyResendAt.value = now + positiveOr(seconds, DEFAULT_RESEND_SECONDS) * 1000
    verifyAttemptsLeft.value = CODE_ATTEMPTS
  }

  function openVerifyEmailModal(email: string, minutes: unknown, seconds: unknown, reused: boolean): void {
    cancelBackToSignup()
    verifyEmail.value = email.trim()
    verifyCodeInput.value = ''
    mailVerifyError.value = ''
    verifyBusy.value = false
    setClocks(minutes, seconds)
    startClock()
    showVerifyEmailModal.value = true
    codeSentNotice(reused)
  }

  function closeVerifyEmailModal(): void {
    cancelBackToSignup()
    showVerifyEmailModal.value = false
    stopClock()
  }

  async function submitSignup(): Promise<void> {
    if (signupBusy.value) return
    signupError.value = ''
    const check = checkSignup({
      fullName: signupFullName.value,
      phone: signupPhone.value,
      email: signupEmail.value,
      password: signupPassword.value,
      confirmPassword: signupConfirmPassword.value,
      dial: signupPhoneDial.value,
    })
    if (check.digits !== undefined) signupPhone.value = check.digits
    if (!check.ok) {
      signupError.value = check.error
      return
    }
    signupPhone.value = check.digits
    signupBusy.value = true
    try {
      const answer = await services.signup({
        fullName: check.fullName,
        phone: check.phone,
        email: check.email,
        password: signupPassword.value,
        locale: locale(),
      })
      closeSignupModal()
      const pending = typeof answer?.pendingEmail === 'string' && answer.pendingEmail ? answer.pendingEmail : check.email
      openVerifyEmailModal(pending, answer?.expiresInMinutes, answer?.resendCooldownSeconds, answer?.code === 'PENDING_EXISTS')
    } catch (error) {
      signupError.value = signupFailureText(failureOf(error))
    } finally {
      signupBusy.value = false
    }
  }

  async function submitVerifyEmail(): Promise<void> {
    if (verifyBusy.value || backToSignup !== undefined) return
    const code = codeFromInput(verifyCodeInput.value)
    if (!code) {
      mailVerifyError.value = translateOr('chat.support.verifyEmail.errorCodeFormat', 'Please enter the 6-digit code.')
      return
    }
    verifyBusy.value = true
    try {
      const answer = await services.verifyEmailCode(verifyEmail.value, code)
      if (!account.hasToken(answer)) throw new Error('no session in the answer')
      const email = typeof answer.email === 'string' && answer.email ? answer.email : verifyEmail.value
      account.enterSignedIn(answer, email)
      notify.success(translateOr('chat.support.signup.success', 'Account created successfully!'), '')
      closeVerifyEmailModal()
    } catch (error) {
      const outcome = verifyFailure(failureOf(error))
      mailVerifyError.value = outcome.text
      if (outcome.kind === 'retry' && outcome.attemptsLeft !== undefined) verifyAttemptsLeft.value = outcome.attemptsLeft
      if (outcome.kind === 'restart') {
        backToSignup = setTimeout(() => {
          closeVerifyEmailModal()
          openSignupModal()
        }, BACK_TO_SIGNUP_MS)
      }
    } finally {
      verifyBusy.value = false
    }
  }

  async function resendVerifyEmailCode(): Promise<void> {
    if (verifyBusy.value || verifyResendSecondsRemaining.value > 0) return
    verifyBusy.value = true
    mailVerifyError.value = ''
    try {
      const answer = await services.resendVerificationCode(verifyEmail.value, locale())
      setClocks(answer?.expiresInMinutes, answer?.resendCooldownSeconds)
      verifyNow.value = Date.now()
      codeSentNotice(false)
    } catch (error) {
      const outcome = resendFailure(failureOf(error))
      mailVerifyError.value = outcome.text
      if (outcome.retryAfterSeconds !== undefined) {
        verifyResendAt.value = Date.now() + outcome.retryAfterSeconds * 1000
        verifyNow.value = Date.now()
      }
    } finally {
      verifyBusy.value = false
    }
  }

  return {
    showSignupModal,
    signupFullName,
    signupPhone,
    signupEmail,
    signupPassword,
    signupConfirmPassword,
    showSignupPassword,
    signupError,
    signupBusy,
    signupPhoneCountry,
    signupCountryOpen,
    PHONE_COUNTRY_OPTIONS,
    signupPhoneDial,
    signupCountrySelected,
    showVerifyEmailModal,
    verifyEmail,
    verifyCodeInput,
    verifyBusy,
    mailVerifyError,
    verifyAttemptsLeft,
    verifyExpiresLabel,
    verifyResendSecondsRemaining,
    openSignupModal,
    closeSignupModal,
    submitSignup,
    toggleSignupCountry,
    closeSignupCountry,
    selectSignupCountry,
    openVerifyEmailModal,
    closeVerifyEmailModal,
    submitVerifyEmail,
    resendVerifyEmailCode,
  }
}

export type Signup = ReturnType<typeof createSignup>

/** This window's sign-up. */
export const signup: Signup = createSignup()
