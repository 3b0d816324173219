// One room-login attempt, from the typed fields to the JoinPayload: the checks made before any password is
// sent, then authentication by login type. A member-tab login tries the name as a root account, the room's
// owner and a room account, in that order, and a name nobody holds enters as a guest.
import type { AxiosResponse } from 'axios'
import { RoomAccountService, RoomService, RootService, VipProfileService } from '@/api'
import { getDeviceFingerprint } from '@/shell/deviceIdentity'
import type { JoinPayload } from '@/shell/joinPayload'
import {
  guestPayload,
  ownerPayload,
  registeredPayload,
  roomAccountPayload,
  rootPayload,
  type LoginIdentity,
  type LoginType,
} from './loginPayload'
import { refusalText, type LoginRefusal } from './loginTexts'
import { translateLoginError } from './translateLoginError'

export const USERNAME_MIN_LENGTH = 2

/** The REST calls of a login, replaceable in tests. */
export interface LoginServices {
  checkUsernameExists(roomId: number, username: string): Promise<AxiosResponse>
  rootExistsForRoom(roomName: string, username: string): Promise<AxiosResponse>
  vipNameExists(name: string): Promise<AxiosResponse>
  authenticateRoot(roomName: string, username: string, password: string, fingerprint: string): Promise<AxiosResponse>
  authenticateOwner(roomName: string, username: string, password: string): Promise<AxiosResponse>
  authenticateMember(roomName: string, username: string, password: string, fingerprint: string | null): Promise<AxiosResponse>
  authenticateVip(roomName: string, vipName: string, vipPassword: string, roomPassword: string): Promise<AxiosResponse>
  deviceFingerprint(): Promise<string | null>
}

export const restLoginServices: LoginServices = {
  checkUsernameExists: (roomId, username) => RoomAccountService.checkUsernameExists(roomId, username),
  rootExistsForRoom: (roomName, username) => RootService.existsForRoom(roomName, username),
  vipNameExists: (name) => VipProfileService.checkNameExists(name),
  authenticateRoot: (roomName, username, password, fingerprint) =>
    RootService.authenticateForRoom(roomName, username, password, fingerprint),
  authenticateOwner: (roomName, username, password) => RoomService.authenticateOwner(roomName, username, password),
  authenticateMember: (roomName, username, password, fingerprint) =>
    RoomAccountService.authenticateMember(roomName, username, password, fingerprint),
  authenticateVip: (roomName, vipName, vipPassword, roomPassword) =>
    VipProfileService.authenticateForRoom(roomName, vipName, vipPassword, roomPassword),
  deviceFingerprint: () => getDeviceFingerprint(),
}

/** The room the login is for, as the lobby lists it. */
export interface LoginRoom {
  id: number
  name: string
  owner: string
}

export interface LoginForm {
  loginType: LoginType
  /** As typed; tested trimmed, entered as typed. */
  username: string
  namePassword: string
  roomPassword: string
  avatarIndex: number
  room: LoginRoom | null
}

export type LoginOutcome =
  | { kind: 'refused'; text: string }
  /** `account`: a login with a room token of its own (written before entering); `becameGuest`: a member-tab name nobody holds. */
  | { kind: 'enter'; payload: JoinPayload; account: boolean; becameGuest: boolean }

const refused = (text: string): LoginOutcome => ({ kind: 'refused', text })
const refuse = (refusal: LoginRefusal): LoginOutcome => refused(refusalText(refusal))
const enterAccount = (payload: JoinPayload): LoginOutcome => ({ kind: 'enter', payload, account: true, becameGuest: false })

type Answer = Record<string, unknown>

/** The body of a successful answer, or of a failed request's error answer. */
const dataOf = (response: unknown): Answer => {
  const data = (response as { data?: unknown } | null | undefined)?.data
  return typeof data === 'object' && data !== null ? (data as Answer) : {}
}

interface Failure {
  code: string
  message: string
}

function failureOf(error: unknown): Failure {
  const body = dataOf((error as { response?: unknown } | null | undefined)?.response)
  return {
    code: typeof body.code === 'string' ? body.code : '',
    message: typeof body.message === 'string' ? body.message : '',
  }
}

/** An existence check; a failed request counts as "not held" (the server refuses later if need be). */
async function holds(check: () => Promise<AxiosResponse>): Promise<boolean> {
  try {
    return dataOf(await check()).exists === true
  } catch {
    return false
  }
}

const isOwnerName = (room: LoginRoom | null, name: string): boolean =>
  !!room?.owner && room.owner.trim().toLowerCase() === name.toLowerCase()

type Step = { answer: Answer; failure: null } | { answer: null; failure: Failure }

async function attempt(call: () => Promise<AxiosResponse>): Promise<Step> {
  try {
    return { answer: dataOf(await call()), failure: null }
  } catch (error) {
    return { answer: null, failure: failureOf(error) }
  }
}

/**
 * The text for a failure that ends the member chain. The service normally explains it; when it does not, the
 * code itself says what went wrong.
 */
function chainEndingText(failure: Failure): string {
  const text = translateLoginError(failure.message)
  if (text) return text
  if (failure.code === 'DEVICE_MISMATCH') return refusalText('deviceMismatch')
  if (failure.code === 'FINGERPRINT_REQUIRED') return refusalText('fingerprintRequired')
  return refusalText('usernameTaken')
}

async function memberChain(form: LoginForm, name: string, who: LoginIdentity, services: LoginServices): Promise<LoginOutcome> {
  const room = form.room
  const roomName = room?.name ?? ''
  const canAsk = !!room && (room.id > 0 || !!roomName)
  if (canAsk) {
    const [account, root] = await Promise.all([
      room.id > 0 ? holds(() => services.checkUsernameExists(room.id, name)) : false,
      roomName ? holds(() => services.rootExistsForRoom(roomName, name)) : false,
    ])
    if (!account && !root && !isOwnerName(room, name)) {
      const guest = guestLogin(form, who)
      return guest.kind === 'enter' ? { ...guest, becameGuest: true } : guest
    }
  }

  const rootStep = await attempt(async () =>
    services.authenticateRoot(roomName, name, form.namePassword, (await services.deviceFingerprint()) ?? ''),
  )
  if (rootStep.answer?.success) return enterAccount(rootPayload(who, rootStep.answer))
  if (rootStep.failure && ['USERNAME_TAKEN', 'DEVICE_MISMATCH', 'FINGERPRINT_REQUIRED'].includes(rootStep.failure.code)) {
    return refused(chainEndingText(rootStep.failure))
  }

  const ownerStep = await attempt(() => services.authenticateOwner(roomName, name, form.namePassword))
  if (ownerStep.answer?.success) return enterAccount(ownerPayload(who, ownerStep.answer))
  if (ownerStep.failure?.code === 'USERNAME_TAKEN') return refused(chainEndingText(ownerStep.failure))

  const memberStep = await attempt(async () =>
    services.authenticateMember(roomName, name, form.namePassword, await services.deviceFingerprint()),
  )
  if (memberStep.answer) {
    return memberStep.answer.success ? enterAccount(roomAccountPayload(who, memberStep.answer)) : refuse('wrongCredentials')
  }
  switch (memberStep.failure.code) {
    case 'DEVICE_MISMATCH':
      return refuse('deviceMismatch')
    case 'FINGERPRINT_REQUIRED':
      return refuse('fingerprintRequired')
    case 'INVALID_CREDENTIALS':
      return refuse('wrongCredentials')
    default:
      return refused(translateLoginError(memberStep.failure.message) || refusalText('wrongCredentials'))
  }
}

function guestLogin(form: LoginForm, who: LoginIdentity): LoginOutcome {
  if (!form.room || !(form.room.id > 0)) return refuse('selectRoom')
  return { kind: 'enter', payload: guestPayload(who), account: false, becameGuest: false }
}

async function registeredLogin(form: LoginForm, name: string, who: LoginIdentity, services: LoginServices): Promise<LoginOutcome> {
  if (!form.room || !(form.room.id > 0)) return refuse('selectRoom')
  const step = await attempt(() =>
    services.authenticateVip(form.room?.name ?? '', name, form.namePassword, form.roomPassword),
  )
  if (step.answer) return step.answer.success ? enterAccount(registeredPayload(who, step.answer)) : refuse('invalidVip')
  if (step.failure.code === 'WRONG_ROOM_PASSWORD') return refuse('wrongRoomPassword')
  return refused(translateLoginError(step.failure.message) || refusalText('invalidVip'))
}

/** Runs one attempt; the first failing step gives the refusal. */
export async function runRoomLogin(form: LoginForm, services: LoginServices = restLoginServices): Promise<LoginOutcome> {
  const name = form.username.trim()
  if (!name) return refuse('enterUsername')
  if (Array.from(name).length < USERNAME_MIN_LENGTH) return refuse('usernameTooShort')
  if ((form.loginType === 'member' || form.loginType === 'registered') && !form.namePassword) {
    return refuse('enterPassword')
  }
  const room = form.room
  if (form.loginType === 'guest') {
    if (isOwnerName(room, name)) return refuse('nameIsOwner')
    if (room && room.id > 0) {
      const held =
        (await holds(() => services.checkUsernameExists(room.id, name))) ||
        (!!room.name && (await holds(() => services.rootExistsForRoom(room.name, name))))
      if (held) return refuse('nameIsMember')
    }
  }
  if (form.loginType === 'member' && (await holds(() => services.vipNameExists(name)))) return refuse('nameIsVip')

  const who: LoginIdentity = { username: form.username, avatarIndex: form.avatarIndex, roomId: room?.id ?? 0 }
  if (form.loginType === 'member') return memberChain(form, name, who, services)
  if (form.loginType === 'registered') return registeredLogin(form, name, who, services)
  return guestLogin(form, who)
}
