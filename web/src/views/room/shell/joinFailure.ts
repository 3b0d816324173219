// The text of the alert shown when the service refuses to let this window into its room.
import type { AckError } from '@/realtime'

export const JOIN_FAILURE_KEYS: Readonly<Record<string, string>> = Object.freeze({
  USERNAME_TAKEN: 'chat.joinFailed.usernameTaken',
  ROOM_NOT_FOUND: 'chat.joinFailed.roomNotFound',
  ROOM_CAPACITY: 'chat.joinFailed.roomCapacity',
  ROOM_EXPIRED: 'chat.joinFailed.roomExpired',
  ROOM_LOCKED: 'chat.joinFailed.roomLocked',
  GATE_REJECTED: 'chat.joinFailed.gateRejected',
  GATE_TIMEOUT: 'chat.joinFailed.gateTimeout',
  GATE_NO_ADMINS: 'chat.joinFailed.gateNoAdmins',
})

/** A listed code's own text, else the service's message, else the generic text. */
export function joinFailureText(error: Partial<AckError> | null | undefined, t: (key: string) => string): string {
  const key = typeof error?.code === 'string' ? JOIN_FAILURE_KEYS[error.code] : undefined
  if (key) return t(key)
  if (typeof error?.message === 'string' && error.message !== '') return error.message
  return t('chat.joinFailed.generic')
}
