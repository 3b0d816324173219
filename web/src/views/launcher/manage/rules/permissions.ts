// Room accounts' permissions: the types an account may have, the keys each type may hold and gets by default,
// the two orders in which the account dialog lists the keys, how a key is labelled, and the badges of the
// accounts table with how each host reads them off an account record.
import { availablePermissions, type PermissionKey } from '@/realtime'

export type HostKind = 'launcher' | 'room'

export const ROOM_ACCOUNT_TYPES = Object.freeze(['member', 'admin', 'superadmin', 'master', 'mastergirl'] as const)
export type RoomAccountType = (typeof ROOM_ACCOUNT_TYPES)[number]

export type PermissionName = PermissionKey | 'manageMasterGirls'
export type PermissionSet = Record<PermissionKey, boolean>

/** The launcher lists the keys in the order of the service's own list. */
export const LAUNCHER_PERMISSION_ORDER: readonly PermissionKey[] = availablePermissions

export const ROOM_PERMISSION_ORDER: readonly PermissionKey[] = Object.freeze([
  'blockMachine',
  'muteUsers',
  'kickout',
  'sortMicList',
  'clearText',
  'broadcast',
  'unban',
  'logs',
  'manageAccounts',
  'manageMembers',
  'manageAdmins',
  'manageSuperAdmins',
  'manageMasters',
  'roomSettings',
  'adminReports',
  'controlPanel',
])

export const permissionOrder = (kind: HostKind) => (kind === 'launcher' ? LAUNCHER_PERMISSION_ORDER : ROOM_PERMISSION_ORDER)

const ADMIN_KEYS: readonly PermissionName[] = ['kickout', 'blockMachine', 'muteUsers', 'clearText', 'broadcast', 'sortMicList']
const SUPERADMIN_KEYS: readonly PermissionName[] = [
  ...ADMIN_KEYS,
  'unban',
  'logs',
  'manageAccounts',
  'manageMembers',
  'manageAdmins',
  'controlPanel',
]
const SUPERADMIN_DISABLED: readonly PermissionName[] = ['adminReports', 'roomSettings', 'manageSuperAdmins', 'manageMasters', 'manageMasterGirls']

const lower = (type: unknown) => (typeof type === 'string' ? type.toLowerCase() : '')

export const noPermissions = (): PermissionSet =>
  Object.fromEntries(availablePermissions.map((key) => [key, false])) as PermissionSet

/** What a type is granted when the account dialog switches to it; every other key is off. */
export function defaultPermissions(type: unknown): PermissionSet {
  const t = lower(type)
  const granted: readonly PermissionName[] =
    t === 'admin' ? ADMIN_KEYS : t === 'superadmin' ? SUPERADMIN_KEYS : t === 'master' || t === 'mastergirl' ? availablePermissions : []
  return Object.fromEntries(availablePermissions.map((key) => [key, granted.includes(key)])) as PermissionSet
}

/** Whether a key cannot be granted to a type at all (no type, or a member, can be granted nothing). */
export function isPermissionDisabled(key: PermissionName, type: unknown): boolean {
  const t = lower(type)
  if (t === '' || t === 'member') return true
  if (t === 'admin') return !ADMIN_KEYS.includes(key)
  if (t === 'superadmin') return SUPERADMIN_DISABLED.includes(key)
  return false
}

/** The catalogue key of a permission's label in the account dialog. */
export function permissionLabelKey(kind: HostKind, key: PermissionName): string {
  if (kind === 'room' && key === 'clearText') return 'chat.room.perm.clearTextUsers'
  if (kind === 'room' && key === 'unban') return 'chat.room.perm.unbanUser'
  return `chat.room.perm.${key === 'logs' ? 'log' : key}`
}

/** A key as words, for a key the catalogue cannot name: "sortMicList" reads "Sort Mic List". */
export function formatPermissionName(key: string): string {
  const spaced = key.replace(/([A-Z])/g, ' $1').trim()
  return spaced.charAt(0).toUpperCase() + spaced.slice(1)
}

export type BadgeTheme = 'red' | 'amber' | 'green' | 'blue' | 'pink'

export interface PermissionBadge {
  key: PermissionName
  icon: string
  theme: BadgeTheme
  /** The launcher's label, in English. */
  label: string
  /** The room window's label. */
  labelKey: string
}

const badge = (key: PermissionName, file: string, theme: BadgeTheme, label: string, name: string): PermissionBadge =>
  Object.freeze({ key, icon: `/img/perm/${file}.png`, theme, label, labelKey: `chat.room.perm.${name}` })

export const PERMISSION_BADGES: readonly PermissionBadge[] = Object.freeze([
  badge('kickout', 'kick', 'red', 'Kick', 'kick'),
  badge('blockMachine', 'ban', 'red', 'Ban', 'ban'),
  badge('muteUsers', 'mute', 'amber', 'Mute', 'mute'),
  badge('unban', 'unban', 'green', 'Unban', 'unban'),
  badge('clearText', 'clear_text', 'amber', 'Clear Text', 'clearText'),
  badge('sortMicList', 'sort_mic', 'blue', 'Sort Mic', 'sortMic'),
  badge('broadcast', 'public_message', 'blue', 'Public Message', 'publicMessage'),
  badge('logs', 'log_history', 'blue', 'Log History', 'logHistory'),
  badge('adminReports', 'admins_report', 'green', 'Admin Reports', 'adminReports'),
  badge('roomSettings', 'room_setting', 'blue', 'Room Settings', 'roomSettings'),
  badge('manageMembers', 'members', 'pink', 'Manage Members', 'manageMembers'),
  badge('manageAdmins', 'admin', 'blue', 'Manage Admins', 'manageAdmins'),
  badge('manageSuperAdmins', 'superadmin', 'green', 'Manage Super Admins', 'manageSuperAdmins'),
  badge('manageMasters', 'master', 'red', 'Manage Masters', 'manageMasters'),
  badge('manageMasterGirls', 'masterGirl', 'pink', 'Manage Master Girls', 'manageMasterGirls'),
])

/** An account as the service lists it; older records carry their permissions as flags of the record itself. */
export interface RoomAccount {
  id: number
  roomId?: number
  username: string
  type?: string
  locked?: boolean
  permissions?: Partial<Record<PermissionName, boolean>> | null
  [flag: string]: unknown
}

function flag(account: RoomAccount, key: string): boolean | undefined {
  const permissions = account.permissions
  if (permissions && typeof permissions === 'object' && key in permissions) return (permissions as Record<string, unknown>)[key] === true
  return undefined
}

/**
 * Whether an account holds a key: its permission record first, the record's own flag second. The master-girl
 * badge follows the masters key where the record does not name it (the room window always reads it so).
 */
export function isAccountPermissionOn(kind: HostKind, account: RoomAccount, key: PermissionName): boolean {
  if (key === 'manageMasterGirls') {
    if (kind === 'launcher') {
      const own = flag(account, 'manageMasterGirls')
      if (own !== undefined) return own
    }
    return isAccountPermissionOn(kind, account, 'manageMasters')
  }
  return flag(account, key) ?? account[key] === true
}
