// The service refuses room logins with English sentences; the ones it is known to send are shown in the
// user's language, anything else as it came.
import { translateOr } from '../shared/translateOr'

export const LOGIN_ERROR_KEYS: Readonly<Record<string, string>> = Object.freeze({
  'This VIP profile is not active.': 'chat.login.errors.vipInactive',
  'This VIP profile has expired.': 'chat.login.errors.vipExpired',
  'Invalid VIP name or VIP password.': 'chat.login.errors.invalidVip',
  'Room not found.': 'chat.login.errors.roomNotFound',
  'Server error': 'chat.login.errors.serverError',
  'Server error.': 'chat.login.errors.serverError',
  'Room name, VIP name and VIP password are required.': 'chat.login.errors.requiredFields',
  'You are banned from this room.': 'chat.login.errors.bannedFromRoom',
  'This device is banned from this room.': 'chat.login.errors.bannedFromRoomDevice',
  'Users from your country are not allowed in this room.': 'chat.login.errors.bannedFromCountry',
  'You are banned from the server.': 'chat.login.errors.bannedFromServer',
  'This VIP profile is already logged in to another room.': 'chat.login.errors.vipAlreadyActive',
})

export function translateLoginError(text: string | null | undefined): string {
  if (!text) return ''
  const trimmed = String(text).trim()
  const key = Object.prototype.hasOwnProperty.call(LOGIN_ERROR_KEYS, trimmed) ? LOGIN_ERROR_KEYS[trimmed] : undefined
  return key ? translateOr(key, String(text)) : String(text)
}
