// What a viewer in the room window may do with room accounts: open the accounts tab, manage an account of a
// type, and tick a permission for the type being edited. The service decides again; these rules decide what
// the panel offers.
import { accountRank } from '@/views/room/accountRank'
import { hasPermission, type Viewer } from '@/views/room/moderation/gates'
import { ROOM_ACCOUNT_TYPES, type PermissionName, type RoomAccountType } from './permissions'

const MANAGE_KEYS: readonly PermissionName[] = [
  'manageAccounts',
  'manageMembers',
  'manageAdmins',
  'manageSuperAdmins',
  'manageMasters',
  'manageMasterGirls',
]

const ownerOrRoot = (viewer: Viewer) => viewer.isRoomOwner || viewer.isRootAccount

export const canOpenAccountsTab = (viewer: Viewer) => ownerOrRoot(viewer) || MANAGE_KEYS.some((key) => viewer.permissions?.[key] === true)

const MANAGE_KEY_OF: Readonly<Record<RoomAccountType, PermissionName>> = Object.freeze({
  member: 'manageMembers',
  admin: 'manageAdmins',
  superadmin: 'manageSuperAdmins',
  master: 'manageMasters',
  mastergirl: 'manageMasterGirls',
})

/** Owner and roots manage every type; others only types not above their own rank, by the type's own key. */
export function canManageAccount(viewer: Viewer, type: unknown): boolean {
  if (ownerOrRoot(viewer)) return true
  const lower = typeof type === 'string' ? type.toLowerCase() : ''
  if (accountRank(viewer.accountType) < accountRank(lower)) return false
  const key = MANAGE_KEY_OF[lower as RoomAccountType]
  return key !== undefined && hasPermission(viewer, key)
}

/** The type a new account starts as: the first the viewer may manage, member when none. */
export const firstManageableType = (viewer: Viewer): RoomAccountType =>
  ROOM_ACCOUNT_TYPES.find((type) => canManageAccount(viewer, type)) ?? 'member'

const MANAGE_KEY_OF_FORM: Readonly<Record<string, PermissionName>> = Object.freeze({
  member: 'manageMembers',
  admin: 'manageAdmins',
  superadmin: 'manageSuperAdmins',
  master: 'manageMasters',
  mastergirl: 'manageMasters',
})

/**
 * Whether the viewer may tick `key` for an account of `formType`, the rules taken in this order: owner, roots
 * and masters may; a super admin may for an admin; nobody may grant a key of its own lacking; an admin only for
 * a member; a super admin not for a master; and the viewer must manage the form's type.
 */
export function canModifyPermission(viewer: Viewer, key: PermissionName, formType: string): boolean {
  const own = viewer.accountType
  const form = formType.toLowerCase()
  if (ownerOrRoot(viewer) || own === 'master' || own === 'mastergirl') return true
  if (own === 'superadmin' && form === 'admin') return true
  if (!hasPermission(viewer, key)) return false
  if (own === 'admin' && form !== 'member') return false
  if (own === 'superadmin' && (form === 'master' || form === 'mastergirl')) return false
  const manageKey = MANAGE_KEY_OF_FORM[form]
  if (manageKey && !hasPermission(viewer, manageKey)) return false
  return true
}
