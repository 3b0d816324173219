// The registered-names tab's rules: which of the service's names are the customer's and how a row reads, what
// the details form saves, which pictures the gallery takes, what the name-password form checks and what a
// refusal says. Pure functions, so each rule is a row of a table in the tests.
import { isolate } from '@/shell/bidi'
import { statistic, type VipProfile } from '@/views/room/profiles/vipProfileView'
import { DEFAULT_VIP_AVATAR, type CelebrityDetails } from '../../celebrities/celebrityRules'
import { formatDate } from '../../shared/formatDate'
import { translateOr } from '../../shared/translateOr'
import type { ServiceFailure } from '../account/accountTexts'

/** The most pictures a registered name's gallery holds. */
export const CS_PROFILE_PHOTO_MAX = 12
/** The largest picture the gallery takes, in bytes (5 MiB). */
export const MAX_PHOTO_BYTES = 5 * 1024 * 1024
/** The motto under the name and the message of the profile, as long as the service keeps them. */
export const ABOUT_MAX = 35
export const BIO_MAX = 50

/** A name's personal details, as the showcase's cards keep them too. */
export type NameDetails = CelebrityDetails

export interface RegisteredNameRow {
  id: number | string
  username: string
  image: string
  expiryDate: string
  bio: string
  stats: { views: number; likes: number; bans: number; talkMinutes: number }
  details: NameDetails
}

export type ProfileForm = NameDetails & { bio: string }

const text = (value: unknown): string => (typeof value === 'string' ? value : '')

export function toRegisteredNameRow(profile: VipProfile): RegisteredNameRow {
  const expiry = profile.expiry_date
  return {
    id: profile.id,
    username: text(profile.vip_name),
    image: text(profile.logo) || DEFAULT_VIP_AVATAR,
    expiryDate: expiry === null || expiry === undefined || expiry === '' ? 'No expiry date' : formatDate(expiry),
    bio: text(profile.bio),
    stats: {
      views: statistic(profile.views),
      likes: statistic(profile.likes),
      bans: statistic(profile.bans),
      talkMinutes: statistic(profile.talk_minutes),
    },
    details: {
      realName: text(profile.real_name),
      birthPlace: text(profile.birth_place),
      gender: text(profile.gender),
      relationship: text(profile.relationship),
      work: text(profile.work),
      nationality: text(profile.nationality),
      resident: text(profile.resident),
      aboutMe: text(profile.about),
    },
  }
}

/** The customer's own names among the service's, in its order; none without a customer id that reads as a number. */
export function ownNameRows(list: unknown, customerId: string | null): RegisteredNameRow[] {
  const owner = Number.parseInt(customerId ?? '', 10)
  if (!Array.isArray(list) || !Number.isFinite(owner)) return []
  return list
    .filter((item): item is VipProfile => typeof item === 'object' && item !== null && Number((item as VipProfile).user_id) === owner)
    .map((profile) => Object.freeze(toRegisteredNameRow(profile)))
}

export const formOfRow = (row: RegisteredNameRow): ProfileForm => ({ ...row.details, bio: row.bio })

/** What saving the details sends: the name as it is (a registered name is never renamed here) and the form. */
export function detailsUpdate(row: RegisteredNameRow, form: ProfileForm) {
  return {
    vip_name: row.username,
    real_name: form.realName,
    birth_place: form.birthPlace,
    gender: form.gender,
    relationship: form.relationship,
    work: form.work,
    nationality: form.nationality,
    resident: form.resident,
    bio: form.bio,
    about: form.aboutMe,
  }
}

export type UploadRefusal = 'full' | 'tooLarge' | 'notImage'

/** Why a picked file is not uploaded, checked in this order; null when it may go. */
export function uploadRefusal(file: Pick<File, 'size' | 'type'>, galleryCount: number): UploadRefusal | null {
  if (galleryCount >= CS_PROFILE_PHOTO_MAX) return 'full'
  if (file.size > MAX_PHOTO_BYTES) return 'tooLarge'
  if (!/^image\//i.test(file.type)) return 'notImage'
  return null
}

export function uploadRefusalText(refusal: UploadRefusal): string {
  switch (refusal) {
    case 'full':
      return translateOr(
        'chat.support.profile.photoLimitReached',
        'Photo limit reached ({max}). Delete an image before uploading another.',
        { max: CS_PROFILE_PHOTO_MAX },
      )
    case 'tooLarge':
      return 'File too large! Maximum size is 5MB.'
    case 'notImage':
      return translateOr('chat.support.profile.onlyImages', 'Only pictures can be added to the gallery.')
  }
}

export interface NamePasswordForm {
  current: string
  new: string
  confirm: string
}

/** The first check of the name-password form that fails, as its sentence; null when the change may be sent. */
export function namePasswordRefusal(form: NamePasswordForm, hasProfile: boolean): string | null {
  if (!form.current) return 'Please enter your current password'
  if (!form.new) return 'Please enter a new password'
  if (form.new !== form.confirm) return 'New passwords do not match'
  if (!hasProfile) return 'No active profile selected'
  return null
}

export function namePasswordFailureText(failure: ServiceFailure): string {
  const t = (name: string, fallback: string) => translateOr(`chat.support.changePassword.${name}`, fallback)
  switch (failure.code) {
    case 'WRONG_CURRENT_PASSWORD':
      return t('errorWrongCurrent', 'Current password is incorrect.')
    case 'PASSWORD_TOO_SHORT':
      return t('errorTooShort', 'New password must be at least 6 characters.')
    case 'NOT_OWNER':
      return t('errorNotOwner', 'You are not the owner of this VIP profile.')
    case 'AUTH_REQUIRED':
      return t('errorAuth', 'Sign in again to change the password.')
    case 'TOO_MANY_ATTEMPTS':
      return translateOr('chat.alerts.tooManyRequests', 'Too many requests. Please wait a moment and try again.')
    default:
      return t('errorGeneric', 'Error changing password. Please try again.')
  }
}

/** A failure's own words, set apart for direction, after one of our lead-ins ("Upload failed: "). */
export function withReason(lead: string, error: unknown): string {
  const data = (error as { response?: { data?: { message?: unknown } } } | null)?.response?.data
  const message = typeof data?.message === 'string' ? data.message : error instanceof Error ? error.message : ''
  return `${lead}${isolate(message)}`
}
