// The room window's record of the user's own standing, read by every room feature for its gates. It is
// filled from the store's own member record (`you`), with the owner and root holding every permission.
import { availablePermissions, type PermissionKey, type RoomDesign, type RoomRecord, type RoomUser } from '@/realtime'

export type PermissionRecord = Record<PermissionKey, boolean>

export interface CurrentUser {
  name: string
  accountType: string
  isRoomOwner: boolean
  isRootAccount: boolean
  isAdmin: boolean
  isRegistered: boolean
  isVipProfile: boolean
  /** 1-based avatar number, null before the snapshot. */
  avatar: number | null
  permissions: PermissionRecord
}

const ADMIN_TYPES = ['owner', 'root', 'admin', 'superadmin', 'master', 'mastergirl']

const allPermissions = (value: boolean): PermissionRecord =>
  Object.fromEntries(availablePermissions.map((key) => [key, value])) as PermissionRecord

export function emptyCurrentUser(): CurrentUser {
  return {
    name: '',
    accountType: 'guest',
    isRoomOwner: false,
    isRootAccount: false,
    isAdmin: false,
    isRegistered: false,
    isVipProfile: false,
    avatar: null,
    permissions: allPermissions(false),
  }
}

/** The record for `you`; `chosenAvatar`, picked in the settings dialog, replaces the avatar sent. */
export function currentUserFrom(you: RoomUser, chosenAvatar: number | null = null): CurrentUser {
  const type = typeof you.type === 'string' ? you.type.toLowerCase() : ''
  const ownerOrRoot = type === 'owner' || type === 'root'
  const given = you.permissions
  const permissions = ownerOrRoot
    ? allPermissions(true)
    : typeof given === 'object' && given !== null && !Array.isArray(given)
      ? ({ ...allPermissions(false), ...given } as PermissionRecord)
      : allPermissions(false)
  const sentAvatar = typeof you.avatar === 'number' && you.avatar >= 1 ? you.avatar : null
  return {
    name: typeof you.username === 'string' ? you.username : '',
    accountType: type,
    isRoomOwner: type === 'owner',
    isRootAccount: type === 'root',
    isAdmin: ADMIN_TYPES.includes(type),
    isRegistered: type === 'registered',
    isVipProfile: false,
    avatar: chosenAvatar ?? sentAvatar,
    permissions,
  }
}

/** The title bar's text: the design's title, else the room's name, else what it showed before. */
export function roomTitle(design: RoomDesign | null, room: RoomRecord | null, previous: string): string {
  if (typeof design?.title === 'string' && design.title !== '') return design.title
  if (typeof room?.name === 'string' && room.name !== '') return room.name
  return previous
}

/** Only these may change their own password (the dialog is a moderation feature). */
const PASSWORD_TYPES = ['member', 'admin', 'superadmin', 'master', 'mastergirl']

export const canChangeOwnPassword = (user: CurrentUser) => user.isRoomOwner || PASSWORD_TYPES.includes(user.accountType)
