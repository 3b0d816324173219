// The accounts table and the account dialog as pure rules: counting accounts against the room's limits, the
// type filters and search of each host, the dialog's form and type choices, and the bodies each host sends.
import { availablePermissions } from '@/realtime'
import type { AccountLimits } from './general'
import {
  defaultPermissions,
  isPermissionDisabled,
  noPermissions,
  ROOM_ACCOUNT_TYPES,
  type HostKind,
  type PermissionSet,
  type RoomAccount,
  type RoomAccountType,
} from './permissions'

export const accountType = (account: Pick<RoomAccount, 'type'>): string =>
  typeof account.type === 'string' ? account.type.toLowerCase() : ''

export type LimitKey = keyof AccountLimits

/** The limit a type counts against: master and master girl share the masters limit. */
export function limitKeyOf(type: string): LimitKey | null {
  switch (type.toLowerCase()) {
    case 'member':
      return 'members'
    case 'admin':
      return 'admins'
    case 'superadmin':
      return 'superAdmins'
    case 'master':
    case 'mastergirl':
      return 'masters'
    default:
      return null
  }
}

export type AccountCounts = AccountLimits

export function countAccounts(accounts: readonly RoomAccount[]): AccountCounts {
  const counts: AccountCounts = { members: 0, admins: 0, superAdmins: 0, masters: 0 }
  for (const account of accounts) {
    const key = limitKeyOf(accountType(account))
    if (key) counts[key] += 1
  }
  return counts
}

const LIMIT_KEYS: readonly LimitKey[] = ['members', 'admins', 'superAdmins', 'masters']

export const isAllLimitsReached = (counts: AccountCounts, limits: AccountLimits) =>
  LIMIT_KEYS.every((key) => counts[key] >= limits[key])

export function isTypeFull(type: string, counts: AccountCounts, limits: AccountLimits): boolean {
  const key = limitKeyOf(type)
  return key !== null && counts[key] >= limits[key]
}

/** The filter boxes; the master box stands for master girls too. */
export interface AccountFilters {
  member: boolean
  admin: boolean
  superadmin: boolean
  master: boolean
}

/** The launcher starts with every box ticked, the room window with none. */
export const initialFilters = (kind: HostKind): AccountFilters => {
  const on = kind === 'launcher'
  return { member: on, admin: on, superadmin: on, master: on }
}

const filterBoxOf = (type: string): keyof AccountFilters | null =>
  type === 'mastergirl' ? 'master' : (['member', 'admin', 'superadmin', 'master'] as const).find((t) => t === type) ?? null

/**
 * The listed accounts. The launcher lists only the ticked types (an unknown type never); the room window lists
 * everything while no box is ticked, else only the ticked types. The search matches inside the user name.
 */
export function filterAccounts(
  kind: HostKind,
  accounts: readonly RoomAccount[],
  filters: AccountFilters,
  search: string,
): RoomAccount[] {
  const needle = search.trim().toLowerCase()
  const anyTicked = Object.values(filters).some(Boolean)
  return accounts.filter((account) => {
    const box = filterBoxOf(accountType(account))
    const typePasses = kind === 'launcher' || anyTicked ? box !== null && filters[box] : true
    return typePasses && (!needle || String(account.username ?? '').toLowerCase().includes(needle))
  })
}

export interface AccountForm {
  username: string
  password: string
  type: RoomAccountType
  locked: boolean
  permissions: PermissionSet
}

export const asAccountType = (value: unknown): RoomAccountType => {
  const lower = typeof value === 'string' ? value.toLowerCase() : ''
  return (ROOM_ACCOUNT_TYPES as readonly string[]).includes(lower) ? (lower as RoomAccountType) : 'member'
}

export function blankForm(type: RoomAccountType = 'member', permissions: PermissionSet = noPermissions()): AccountForm {
  return { username: '', password: '', type, locked: false, permissions }
}

/** The launcher's edit form: the account's granted keys that its type may hold; the password is never shown. */
export function launcherEditForm(account: RoomAccount): AccountForm {
  const type = asAccountType(account.type)
  const source = (account.permissions && typeof account.permissions === 'object' ? account.permissions : account) as Record<string, unknown>
  const permissions = Object.fromEntries(
    availablePermissions.map((key) => [key, source[key] === true && !isPermissionDisabled(key, type)]),
  ) as PermissionSet
  return { username: String(account.username ?? ''), password: '', type, locked: account.locked === true, permissions }
}

/** The room window's edit form, from the account as the service answers for one id. */
export function roomEditForm(account: RoomAccount): AccountForm {
  const type = asAccountType(account.type)
  const given = account.permissions && typeof account.permissions === 'object' ? account.permissions : null
  const permissions = given
    ? (Object.fromEntries(availablePermissions.map((key) => [key, given[key] === true])) as PermissionSet)
    : defaultPermissions(type)
  return { username: String(account.username ?? ''), password: '', type, locked: account.locked === true, permissions }
}

export interface TypeOption {
  type: RoomAccountType
  disabled: boolean
  /** The type is full: its label says so. */
  limitReached: boolean
}

/**
 * The dialog's type choices. Adding offers no type whose limit is reached; the room window also offers only
 * the types the viewer may manage, when editing too.
 */
export function typeOptions(
  editing: boolean,
  counts: AccountCounts,
  limits: AccountLimits,
  canManage: (type: RoomAccountType) => boolean = () => true,
): TypeOption[] {
  return ROOM_ACCOUNT_TYPES.map((type) => {
    const limitReached = !editing && isTypeFull(type, counts, limits)
    return { type, limitReached, disabled: limitReached || !canManage(type) }
  })
}

const sentUsername = (form: AccountForm) => form.username.trim()

/** Why the form cannot be sent yet (the warning's title and body under chat.room.toast), or null. */
export function formRefusal(form: AccountForm, adding: boolean): { title: string; body: string } | null {
  if (!sentUsername(form)) return { title: 'missingUsername', body: 'missingUsernameBody' }
  if (adding && !form.password) return { title: 'missingPassword', body: 'missingPasswordBody' }
  return null
}

/** The launcher's body: every key, off where the type cannot hold it; the password only when typed. */
export function launcherAccountBody(form: AccountForm, roomId: number, actor: string): Record<string, unknown> {
  const permissions = Object.fromEntries(
    availablePermissions.map((key) => [key, form.permissions[key] === true && !isPermissionDisabled(key, form.type)]),
  )
  return {
    roomId,
    username: sentUsername(form),
    ...(form.password ? { password: form.password } : {}),
    type: form.type,
    locked: form.locked,
    permissions,
    ownerName: actor,
  }
}

const PANEL_KEYS = ['controlPanel', 'roomSettings', 'adminReports'] as const

/** The room window's body: the keys as ticked, with the control panel on whenever a panel key is. */
export function roomAccountBody(form: AccountForm, extra: { roomId?: number; ownerName: string }): Record<string, unknown> {
  const controlPanel = PANEL_KEYS.some((key) => form.permissions[key] === true)
  const permissions = { ...Object.fromEntries(availablePermissions.map((key) => [key, form.permissions[key] === true])), controlPanel }
  return {
    username: sentUsername(form),
    type: form.type,
    locked: form.locked,
    controlPanel,
    permissions,
    ...(form.password ? { password: form.password } : {}),
    ...(extra.roomId !== undefined ? { roomId: extra.roomId } : {}),
    ownerName: extra.ownerName,
  }
}

/** A text of a notice: a catalogue key, or a text as it stands (the service's own sentence). */
export type NoticeText = { key: string } | { text: string }

/**
 * How the room window reports a refused save: two answers of the service get texts of their own, any other
 * message is shown as it is, and without one the request's own error, else a fallback.
 */
export function roomSaveFailure(code: unknown, serviceMessage: string, requestMessage: string): { title: string; body: NoticeText } {
  if (code === 'MASTER_ADD_FORBIDDEN') return { title: 'saveFailed', body: { key: 'chat.room.toast.masterAddForbidden' } }
  if (serviceMessage.includes('maximum limit')) return { title: 'cannotCreate', body: { key: 'chat.room.toast.limitReachedBody' } }
  if (serviceMessage) return { title: 'saveFailed', body: { text: serviceMessage } }
  if (requestMessage) return { title: 'saveFailed', body: { text: requestMessage } }
  return { title: 'saveFailed', body: { key: 'chat.room.toast.couldNotSave' } }
}
