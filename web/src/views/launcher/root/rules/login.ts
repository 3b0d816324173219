// What the sign-in form says when the service refuses a root: its code picks the text first, the HTTP status
// second. Every text has its English fallback.
import { translateOr } from '../../shared/translateOr'

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null

/** The code, message and HTTP status of a refused request; empty when the service did not answer. */
export function refusalOf(error: unknown): { code: unknown; message: string; status: number } {
  const response = isObject(error) && isObject(error.response) ? error.response : null
  const data = response && isObject(response.data) ? response.data : {}
  return {
    code: data.code,
    message: serviceMessage(error).message,
    status: typeof response?.status === 'number' ? response.status : 0,
  }
}

/** The service's own sentence of a refused request, and whether it answered with an error body at all. */
export function serviceMessage(error: unknown): { message: string; hasBody: boolean } {
  const response = isObject(error) && isObject(error.response) ? error.response : null
  const data = response?.data
  const message = isObject(data) && typeof data.message === 'string' ? data.message.trim() : ''
  return { message, hasBody: isObject(data) }
}

const CODE_TEXTS: Readonly<Record<string, readonly [key: string, english: string]>> = Object.freeze({
  LOGIN_BLOCKED: ['chat.rootLogin.errorBlocked', 'Login to this account is blocked. Contact the room owner.'],
  MULTIPLE_MATCHES: [
    'chat.rootLogin.errorMultipleMatches',
    'Your name + password matches more than one control panel. Please ask the primary Root account to change your password so each room has a different one.',
  ],
  DEVICE_MISMATCH: ['chat.rootLogin.errorDeviceMismatch', 'This name is locked to a different device.'],
  ACTIVE_SESSION: ['chat.rootLogin.errorActiveSession', 'Another login session is currently active. Try again shortly.'],
  FINGERPRINT_REQUIRED: ['chat.rootLogin.errorFingerprint', 'Device identification failed. Please try again.'],
  NO_CONTROL_PANEL: ['chat.rootLogin.errorNoControlPanel', 'Your account does not have control panel access.'],
})

export const emptyFieldsText = () =>
  translateOr('chat.rootLogin.errorEmpty', 'Please enter both username and password')

export const invalidLoginText = () => translateOr('chat.rootLogin.errorInvalid', 'Invalid root name or password.')

export const blockedText = () => translateOr(...CODE_TEXTS.LOGIN_BLOCKED)

/** The form's error line for a refused sign-in. */
export function rootLoginFailureText(error: unknown): string {
  const { code, message, status } = refusalOf(error)
  if (typeof code === 'string' && Object.prototype.hasOwnProperty.call(CODE_TEXTS, code)) {
    return translateOr(...CODE_TEXTS[code])
  }
  if (status === 401) return invalidLoginText()
  if (status === 403) return message || translateOr('chat.rootLogin.errorDenied', 'Access denied. Your account may be locked or expired.')
  return translateOr('chat.rootLogin.errorNetwork', 'Could not connect to the server. Please try again.')
}

/** A root whose sign-in is blocked: `blockLogin` true, or `block_login` true or 1. */
export function hasBlockFlag(root: { blockLogin?: unknown; block_login?: unknown } | null | undefined): boolean {
  if (!root) return false
  return root.blockLogin === true || root.block_login === true || root.block_login === 1
}
