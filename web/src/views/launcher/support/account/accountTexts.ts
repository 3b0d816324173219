// What the customer is told when a login or password change is refused: the service's code picks the text,
// the service's own message stands in where there is no text of our own.
import { isolate } from '@/shell/bidi'
import { translateOr } from '../../shared/translateOr'

/** The error body of a refused request ({code, message, …}); empty when the service did not answer. */
export interface ServiceFailure {
  code?: string
  message?: string
  reason?: string
  [field: string]: unknown
}

export function failureOf(error: unknown): ServiceFailure {
  const data = (error as { response?: { data?: unknown } } | null)?.response?.data
  return data && typeof data === 'object' ? (data as ServiceFailure) : {}
}

/** The HTTP status of a refused request; 0 when the service did not answer. */
export function statusOf(error: unknown): number {
  const status = (error as { response?: { status?: unknown } } | null)?.response?.status
  return typeof status === 'number' ? status : 0
}

const trimmed = (value: unknown) => (typeof value === 'string' ? value.trim() : '')

/**
 * "Your account has been suspended." with the reason after the separator; without a reason, the text asking
 * to contact support (or, `plainWithoutReason`, the sentence alone).
 */
export function suspendedText(reason: unknown, separator = '\n', plainWithoutReason = false): string {
  const why = trimmed(reason)
  const suspended = translateOr('chat.support.login.errorSuspended', 'Your account has been suspended.')
  if (why) return `${suspended}${separator}${isolate(why)}`
  return plainWithoutReason
    ? suspended
    : translateOr('chat.support.login.errorSuspendedNoReason', 'Your account has been suspended. Please contact support.')
}

export const missingFieldsText = () =>
  translateOr('chat.support.login.errorMissingFields', 'Please enter both email and password.')

export function loginFailureText(failure: ServiceFailure): string {
  const message = trimmed(failure.message)
  switch (failure.code) {
    case 'INVALID_CREDENTIALS':
      return translateOr('chat.support.login.errorInvalid', 'Invalid email or password.')
    case 'ACCOUNT_SUSPENDED':
      return suspendedText(failure.reason)
    case 'TOO_MANY_ATTEMPTS':
      return translateOr('chat.support.login.errorTooManyAttempts', message || 'Too many login attempts. Please wait.')
    case 'INVALID_EMAIL':
    case 'MISSING_CREDENTIALS':
      return translateOr('chat.support.login.errorMissingFields', message || 'Please enter both email and password.')
    default:
      return translateOr('chat.support.login.errorGeneric', 'Error during login. Please try again.')
  }
}

export const passwordTooShortText = () =>
  translateOr('chat.support.changePassword.errorTooShort', 'New password must be at least 6 characters.')

export function passwordChangeFailureText(failure: ServiceFailure): string {
  const message = trimmed(failure.message)
  switch (failure.code) {
    case 'WRONG_CURRENT_PASSWORD':
      return translateOr('chat.support.changePassword.errorWrongCurrent', 'Current password is incorrect.')
    case 'GOOGLE_ACCOUNT':
      return googleAccountPasswordText()
    case 'PASSWORD_TOO_SHORT':
      return passwordTooShortText()
    case 'ACCOUNT_LOCKED':
      return message || translateOr('chat.support.changePassword.errorLocked', 'Too many failed attempts. Try again later.')
    default:
      return message || translateOr('chat.support.changePassword.errorGeneric', 'Error changing password. Please try again.')
  }
}

export const googleAccountPasswordText = () =>
  translateOr(
    'chat.support.changePassword.googleBody',
    'This account signs in with Google, so it has no password to change here.',
  )
