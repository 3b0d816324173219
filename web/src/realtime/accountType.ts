// How a member's rank reads and looks: the rank a raw type counts as, its name colour and its display name.
// The service sends the type as free text ("Admin", "ROOT", "vip"), so every reader goes through these.
import { i18n } from '@/shell/locale'
import { ACCOUNT_TYPES, STAFF_TYPES, type AccountType } from './model'

/** The rank a type counts as: compared in lower case; anything unknown counts as "guest". */
export function normalizeAccountType(type: unknown): AccountType {
  const lower = typeof type === 'string' ? type.toLowerCase() : ''
  return (ACCOUNT_TYPES as readonly string[]).includes(lower) ? (lower as AccountType) : 'guest'
}

export function isStaffType(type: unknown): boolean {
  return STAFF_TYPES.includes(normalizeAccountType(type))
}

const NAME_COLOURS: Readonly<Record<string, string>> = Object.freeze({
  owner: '#ca0404',
  roomowner: '#ca0404',
  root: '#FF8C00',
  master: '#ca0404',
  mastergirl: '#ff33eb',
  superadmin: '#279002',
  admin: '#1b0ebe',
  member: '#7D3C98',
  registered: '#333333',
  guest: '#000000',
})

const EMPTY_TYPE_COLOUR = '#1f0004'
const OTHER_TYPE_COLOUR = '#333333'

/** The colour a member's name is written in. */
export function getUserColor(type: string | null | undefined): string {
  if (!type) return EMPTY_TYPE_COLOUR
  return NAME_COLOURS[type.toLowerCase()] ?? OTHER_TYPE_COLOUR
}

const TYPES_WITH_OWN_NAME: readonly string[] = ACCOUNT_TYPES.filter((t) => t !== 'guest')

/**
 * The catalogue key of a type's display name, or null for an empty type and for one without a name of its
 * own (guests and unknown values), which each view names in its own way.
 */
export function accountTypeKey(type: string | null | undefined): string | null {
  const lower = (type ?? '').toLowerCase()
  return TYPES_WITH_OWN_NAME.includes(lower) ? `chat.room.accountType.${lower}` : null
}

export const ACCOUNT_TYPE_USER_KEY = 'chat.room.accountType.user'

/** The room window's display name of a type: its own name, else the catalogue's "User". */
export function formatAccountType(type: string | null | undefined): string {
  return i18n.global.t(accountTypeKey(type) ?? ACCOUNT_TYPE_USER_KEY)
}
