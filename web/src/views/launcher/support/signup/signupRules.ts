// The rules of the sign-up form and of the e-mailed code: the checks in their order, the texts for the
// service's refusals, and the clocks of the code dialog.
import { translateOr } from '../../shared/translateOr'
import type { ServiceFailure } from '../account/accountTexts'
import { asciiDigits, normalizePhoneDigits } from './phoneDialCodes'

export const MIN_NAME_LENGTH = 2
export const MIN_PHONE_DIGITS = 5
export const MAX_PHONE_DIGITS = 15
export const MIN_SIGNUP_PASSWORD = 6
export const CODE_ATTEMPTS = 5
export const DEFAULT_CODE_MINUTES = 15
export const DEFAULT_RESEND_SECONDS = 60
/** How long a code error that ends the sign-up stays shown before the empty sign-up form returns. */
export const BACK_TO_SIGNUP_MS = 1500

/** Characters that are neither white space nor "@", "@", more of them, ".", and at least two to the end. */
export const SIGNUP_EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/

export interface SignupFields {
  fullName: string
  phone: string
  email: string
  password: string
  confirmPassword: string
  /** The dial code of the chosen country ("+963"), empty when unknown. */
  dial: string
}

export type SignupCheck =
  | { ok: true; fullName: string; digits: string; phone: string; email: string }
  | { ok: false; error: string; digits?: string }

const nameText = () => translateOr('chat.support.signup.errorInvalidName', 'Please enter your full name.')
const phoneText = () => translateOr('chat.support.signup.errorInvalidPhone', 'Please enter a valid phone number.')
const emailText = () => translateOr('chat.support.signup.errorInvalidEmail', 'Please enter a valid email address.')
const passwordText = () =>
  translateOr('chat.support.signup.errorPasswordShort', 'Password must be at least 6 characters.')

/** The form's checks in order; the first that fails names the text. The phone is sent as dial code and digits. */
export function checkSignup(fields: SignupFields): SignupCheck {
  const fullName = fields.fullName.trim()
  const email = fields.email.trim()
  if (fullName.length < MIN_NAME_LENGTH) return { ok: false, error: nameText() }
  const digits = normalizePhoneDigits(fields.phone)
  if (digits.length < MIN_PHONE_DIGITS || digits.length > MAX_PHONE_DIGITS) return { ok: false, error: phoneText() }
  if (!SIGNUP_EMAIL.test(email)) return { ok: false, error: emailText(), digits }
  if (fields.password.length < MIN_SIGNUP_PASSWORD) return { ok: false, error: passwordText(), digits }
  if (fields.password !== fields.confirmPassword) {
    return {
      ok: false,
      error: translateOr('chat.support.signup.errorPasswordMismatch', 'Passwords do not match.'),
      digits,
    }
  }
  return { ok: true, fullName, digits, phone: `${fields.dial}${digits}`, email }
}

export function signupFailureText(failure: ServiceFailure): string {
  switch (failure.code) {
    case 'EMAIL_EXISTS':
      return translateOr(
        'chat.support.signup.errorEmailExists',
        'This email is already registered. Try signing in instead.',
      )
    case 'INVALID_NAME':
      return nameText()
    case 'INVALID_EMAIL':
      return emailText()
    case 'INVALID_PHONE':
      return phoneText()
    case 'PASSWORD_TOO_SHORT':
      return passwordText()
    default:
      return messageOr(failure, 'chat.support.signup.errorGeneric', 'Could not create account. Please try again.')
  }
}

function messageOr(failure: ServiceFailure, key: string, fallback: string): string {
  const message = typeof failure.message === 'string' ? failure.message.trim() : ''
  return message || translateOr(key, fallback)
}

/** A whole number above 0 the service sent, else the default (absent, 0 or not a number). */
export function positiveOr(value: unknown, fallback: number): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN
  return Number.isFinite(n) && n > 0 ? n : fallback
}

/** The typed code without white space (digits typed on an Arabic keyboard count); null unless six digits. */
export function codeFromInput(text: string): string | null {
  const code = asciiDigits(text).replace(/\s+/g, '')
  return /^[0-9]{6}$/.test(code) ? code : null
}

/** Whole seconds left until the time, rounded up; 0 once it has passed. */
export function secondsUntil(time: number, now: number): number {
  return Math.max(0, Math.ceil((time - now) / 1000))
}

/** mm:ss left until the time, seconds rounded up; "00:00" once it has passed. */
export function countdownLabel(time: number, now: number): string {
  const seconds = secondsUntil(time, now)
  const two = (n: number) => String(n).padStart(2, '0')
  return `${two(Math.floor(seconds / 60))}:${two(seconds % 60)}`
}

export type VerifyFailure =
  | { kind: 'retry'; text: string; attemptsLeft?: number }
  /** The sign-up is over: the empty sign-up form returns shortly. */
  | { kind: 'restart'; text: string }

export function verifyFailure(failure: ServiceFailure): VerifyFailure {
  switch (failure.code) {
    case 'WRONG_CODE': {
      const n = Math.max(0, Math.floor(positiveOr(failure.attemptsRemaining, 0)))
      return {
        kind: 'retry',
        attemptsLeft: n,
        text: translateOr('chat.support.verifyEmail.errorWrongCode', 'Wrong code. {n} attempts remaining.', { n }),
      }
    }
    case 'TOO_MANY_ATTEMPTS':
      return {
        kind: 'restart',
        text: translateOr('chat.support.verifyEmail.errorTooMany', 'Too many wrong attempts. Please sign up again.'),
      }
    case 'CODE_EXPIRED':
      return {
        kind: 'restart',
        text: translateOr('chat.support.verifyEmail.errorExpired', 'The code has expired. Please sign up again.'),
      }
    case 'NO_PENDING':
      return {
        kind: 'restart',
        text: translateOr('chat.support.verifyEmail.errorNoPending', 'No pending verification. Please sign up again.'),
      }
    default:
      return { kind: 'retry', text: messageOr(failure, 'chat.support.verifyEmail.errorGeneric', 'Could not verify the code. Please try again.') }
  }
}

export type ResendFailure = { text: string; retryAfterSeconds?: number }

export function resendFailure(failure: ServiceFailure): ResendFailure {
  switch (failure.code) {
    case 'COOLDOWN':
      return {
        text: translateOr('chat.support.verifyEmail.errorCooldown', 'Please wait before requesting another code.'),
        retryAfterSeconds: positiveOr(failure.retryAfterSeconds, DEFAULT_RESEND_SECONDS),
      }
    case 'SEND_LIMIT':
      return {
        text: translateOr(
          'chat.support.verifyEmail.errorSendLimit',
          'Too many code requests. Please wait and try again later.',
        ),
      }
    default:
      return { text: messageOr(failure, 'chat.support.verifyEmail.errorGeneric', 'Could not verify the code. Please try again.') }
  }
}
