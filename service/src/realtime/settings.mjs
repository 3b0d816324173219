// Room settings, whether saved over REST or sent over the socket: only fields that pass their tests are taken, anything else keeps its
// value, so a malformed update can never leave a room with settings its clients cannot read.

import { RANK } from '../auth.mjs'

export const SECTIONS = ['design', 'voice', 'webcam', 'private', 'advanced']

const WHO = ['all', 'membersAdmins', 'admins', 'disabled']

/** Whether a who-can setting ("all", "membersAdmins", "admins", "disabled") lets a member of `rank` act. */
export function whoCanAllows(who, rank) {
  switch (who) {
    case 'disabled':
      return false
    case 'admins':
      return (RANK[rank] ?? 0) >= RANK.admin
    case 'membersAdmins':
      return rank !== 'guest'
    default:
      return true
  }
}
const colour = (v) => typeof v === 'string' && /^#[0-9a-fA-F]{6}$/.test(v)
const seconds = (v) => Number.isInteger(v) && v >= 0 && v <= 86_400

/** The section with the acceptable fields of `body` applied. */
export function applySection(section, current, body) {
  const next = { ...(current ?? {}) }
  const b = body && typeof body === 'object' ? body : {}
  switch (section) {
    case 'design':
      for (const k of ['titleBarColor', 'backColor', 'frameColor', 'borderColor', 'fontColor']) if (colour(b[k])) next[k] = b[k]
      for (const [k, max] of [['title', 100], ['welcome', 500]]) {
        if (b[k] === null || b[k] === '') next[k] = null
        else if (typeof b[k] === 'string') next[k] = b[k].slice(0, max)
      }
      if (Number.isInteger(b.mobileTheme) && b.mobileTheme >= 1 && b.mobileTheme <= 6) next.mobileTheme = b.mobileTheme
      break
    case 'voice':
      if (WHO.includes(b.whoCanTalk)) next.whoCanTalk = b.whoCanTalk
      for (const k of ['durationGuest', 'durationMember', 'durationAdmin', 'durationSuperAdmin', 'durationMaster']) {
        if (seconds(b[k])) next[k] = b[k]
      }
      if (Number.isInteger(b.maxDuplexSpeakers)) next.maxDuplexSpeakers = Math.min(5, Math.max(1, b.maxDuplexSpeakers))
      break
    case 'webcam':
      if (WHO.includes(b.whoCanPublish)) next.whoCanPublish = b.whoCanPublish
      if (['low', 'medium', 'high'].includes(b.videoQuality)) next.videoQuality = b.videoQuality
      break
    case 'private':
      if (WHO.includes(b.whoCanDm)) next.whoCanDm = b.whoCanDm
      break
    case 'advanced':
      for (const k of ['allowAddingMasters', 'allowChangingRoomSettings', 'disableAvatars', 'deactivateUrls']) {
        if (typeof b[k] === 'boolean') next[k] = b[k]
      }
      if (['open', 'members', 'gate'].includes(b.roomLock)) next.roomLock = b.roomLock
      if (typeof b.lockReason === 'string') next.lockReason = b.lockReason.slice(0, 500)
      break
  }
  return next
}

/** Talk time of one turn for a rank, from the room's voice section. */
export function turnSeconds(voice, rank) {
  const v = voice ?? {}
  const key =
    rank === 'guest'
      ? 'durationGuest'
      : rank === 'admin'
        ? 'durationAdmin'
        : rank === 'superadmin'
          ? 'durationSuperAdmin'
          : ['master', 'mastergirl', 'root', 'owner'].includes(rank)
            ? 'durationMaster'
            : 'durationMember'
  return Number.isFinite(v[key]) ? v[key] : 0
}
