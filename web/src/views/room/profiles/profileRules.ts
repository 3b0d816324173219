// The rules of editing one's own VIP profile in the room window: the editable fields and their edit copy,
// which fields a save sends and which of them the room hears at once, the password-change checks and the
// gallery's limits. Pure functions, so each rule is a row of a table in the tests.
import type { VipProfile } from './vipProfileView'

/** Most photos in the gallery of one's own profile. */
export const MY_PROFILE_PHOTO_MAX = 12
export const ABOUT_MAX = 35
export const BIO_MAX = 50

/** The picture kinds a gallery photo may be. */
export const PHOTO_TYPES = Object.freeze(['image/png', 'image/jpeg', 'image/gif'])
export const PHOTO_ACCEPT = PHOTO_TYPES.join(',')

export const EDITABLE_FIELDS = Object.freeze([
  'real_name',
  'gender',
  'nationality',
  'birth_place',
  'resident',
  'work',
  'relationship',
  'background',
  'about',
  'bio',
] as const)

export type EditableField = (typeof EDITABLE_FIELDS)[number]
export type InfoEdit = Record<EditableField, string>

/** The fields the member list shows, which the room hears about as soon as they are saved. */
const LIVE_FIELDS: readonly EditableField[] = ['about', 'bio', 'background']

export const GENDER_OPTIONS = Object.freeze([
  { value: 'Male', labelKey: 'chat.room.vipProfile.genderMale' },
  { value: 'Female', labelKey: 'chat.room.vipProfile.genderFemale' },
  { value: 'Other', labelKey: 'chat.room.vipProfile.genderOther' },
])

export const RELATIONSHIP_OPTIONS = Object.freeze([
  { value: 'Single', labelKey: 'chat.room.vipProfile.single' },
  { value: 'In a relationship', labelKey: 'chat.room.vipProfile.inRelationship' },
  { value: 'Married', labelKey: 'chat.room.vipProfile.married' },
  { value: 'Divorced', labelKey: 'chat.room.vipProfile.divorced' },
  { value: 'Widowed', labelKey: 'chat.room.vipProfile.widowed' },
])

const asText = (value: unknown): string => (value === null || value === undefined ? '' : String(value))

export function emptyInfoEdit(): InfoEdit {
  return Object.fromEntries(EDITABLE_FIELDS.map((field) => [field, ''])) as InfoEdit
}

/** The edit copy of a profile's editable fields (empty text for missing ones). */
export function infoEditOf(profile: VipProfile): InfoEdit {
  return Object.fromEntries(EDITABLE_FIELDS.map((field) => [field, asText(profile[field])])) as InfoEdit
}

/** The fields whose edit differs from the profile, compared as text with null as empty. */
export function changedInfo(edit: InfoEdit, profile: VipProfile): Partial<InfoEdit> {
  return Object.fromEntries(
    EDITABLE_FIELDS.filter((field) => asText(edit[field]) !== asText(profile[field])).map((field) => [field, edit[field]]),
  )
}

/** What of a save the room hears at once (an empty value as null), or null when none of it. */
export function livePatch(changes: Partial<InfoEdit>): Record<string, string | null> | null {
  const live = LIVE_FIELDS.filter((field) => field in changes)
  if (live.length === 0) return null
  return Object.fromEntries(live.map((field) => [field, changes[field] ? changes[field]! : null]))
}

export interface SecurityForm {
  code: string
  next: string
  confirm: string
}

/** Why a password change cannot be sent, checked in this order; null when it can. */
export function securityRefusal(form: SecurityForm): string | null {
  if (form.code.trim() === '') return 'Code is required.'
  if (form.next === '') return 'New password is required.'
  if (form.next.length < 4) return 'Password must be at least 4 characters.'
  if (form.next !== form.confirm) return 'Passwords do not match.'
  return null
}
