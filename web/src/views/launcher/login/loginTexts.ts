// The refusals of the room login, each a catalogue key with the English text shown when the catalogue has
// none (some keys have no text on purpose: their English sentence shows in both languages).
import { translateOr } from '../shared/translateOr'

export const LOGIN_REFUSALS = {
  enterUsername: ['chat.login.errors.enterUsername', 'Please enter a username.'],
  usernameTooShort: ['chat.login.errors.usernameTooShort', 'Username must be at least 2 characters.'],
  enterPassword: ['chat.login.errors.enterPassword', 'Please enter a password.'],
  nameIsOwner: ['chat.login.errors.nameIsOwner', 'This name belongs to the room owner. Please choose another name.'],
  nameIsMember: ['chat.login.errors.nameIsMember', 'This name belongs to a room member. Please choose another name.'],
  nameIsVip: ['chat.login.errors.nameIsVip', 'This name is a registered VIP. Please use the Registered tab to log in.'],
  wrongCredentials: ['chat.login.errors.wrongCredentials', 'Wrong username or password.'],
  deviceMismatch: ['chat.login.errors.deviceMismatch', 'This account is locked to a different device.'],
  fingerprintRequired: ['chat.login.errors.fingerprintRequired', 'Device identification failed. Try again.'],
  selectRoom: ['chat.login.errors.selectRoom', 'Please select a room first.'],
  invalidVip: ['chat.login.errors.invalidVip', 'Invalid VIP name or VIP password.'],
  wrongRoomPassword: [
    'chat.login.errors.wrongRoomPassword',
    'This name has an account in this room. Please enter the correct room password.',
  ],
  alreadyInRoom: ['chat.login.errors.alreadyInRoom', 'You are already in this room. Close the room window first.'],
  twoRoomsMax: [
    'chat.login.errors.twoRoomsMax',
    'You can only be in two rooms at a time. Close one of the open rooms before joining another.',
  ],
  bannedFromRoom: ['chat.login.errors.bannedFromRoom', 'You are banned from this room.'],
  usernameTaken: ['chat.joinFailed.usernameTaken', 'This name is already in use in this room. Please choose another name.'],
  roomJoinPaused: ['systemPause.defaultMessages.room_join', 'Joining rooms is paused. Please try again later.'],
  couldNotJoin: ['chat.login.errors.couldNotJoin', 'Could not join the room. Please try again.'],
} as const satisfies Record<string, readonly [string, string]>

export type LoginRefusal = keyof typeof LOGIN_REFUSALS

export function refusalText(refusal: LoginRefusal): string {
  const [key, fallback] = LOGIN_REFUSALS[refusal]
  return translateOr(key, fallback)
}
