// The user-information dialog's texts for a member: name, country, address, time in the room, and what its
// copy menu writes to the clipboard. Pure, with the clock, the translation and the country names handed in.
import type { MemberRow } from '../members/memberRows'
import type { Translate } from './muteTexts'

export interface UserInfoTexts {
  name: string
  avatar: number
  type: string
  status: string
  ip: string
  location: string
  joined: string
  duration: string
}

export type InfoMember = Pick<MemberRow, 'name' | 'avatar' | 'accountType' | 'ip' | 'location' | 'joinedAt'>

function joinedTime(joinedAt: InfoMember['joinedAt']): number | null {
  if (joinedAt === null || joinedAt === undefined || joinedAt === '') return null
  const at = typeof joinedAt === 'number' ? joinedAt : Date.parse(joinedAt)
  return Number.isFinite(at) ? at : null
}

/** Time in the room in whole seconds, minutes or hours, each with the plural form of its number. */
export function sessionDuration(seconds: number, t: Translate): string {
  const s = Math.max(0, Math.floor(seconds))
  if (s < 60) return t('chat.room.userInfo.seconds', { n: s }, s)
  if (s < 3600) {
    const m = Math.floor(s / 60)
    return t('chat.room.userInfo.minutes', { n: m }, m)
  }
  const h = Math.floor(s / 3600)
  return t('chat.room.userInfo.hours', { n: h }, h)
}

export interface InfoContext {
  t: Translate
  now: number
  /** The country's name in the window's language. */
  countryName(code: string): string
  /** The joining time in the browser's local date and time form. */
  formatJoined(at: number): string
}

export function userInfoTexts(member: InfoMember, ctx: InfoContext): UserInfoTexts {
  const { t } = ctx
  const unknown = t('chat.room.toast.unknown')
  const at = joinedTime(member.joinedAt)
  const location = member.location === 'Local' ? t('chat.room.toast.localNetwork') : member.location ? ctx.countryName(member.location) : unknown
  return {
    name: member.name,
    avatar: member.avatar,
    type: member.accountType,
    status: t('chat.room.toast.online'),
    ip: member.ip || unknown,
    location,
    joined: at === null ? unknown : ctx.formatJoined(at),
    duration: at === null ? unknown : sessionDuration((ctx.now - at) / 1000, t),
  }
}

const DASH = '—'

/**
 * The four lines the copy menu writes, each value or "—". The values go out as they are, without direction
 * marks around them: what is pasted elsewhere (an address into a firewall rule, a name into a search) must be
 * the value itself. Each line is a paragraph of its own that opens with its Latin label, so a pasted Arabic
 * value cannot reorder it; the dialog isolates the values where it shows them.
 */
export function copyLines(info: Pick<UserInfoTexts, 'name' | 'location' | 'ip' | 'duration'>): string {
  const line = (label: string, value: string) => `${label}${value || DASH}`
  return [
    line('Username: ', info.name),
    line('Country: ', info.location),
    line('IP Address: ', info.ip),
    line('Duration: ', info.duration),
  ].join('\n')
}

/** The copy menu stays this far from the window's right and bottom edges. */
export const INFO_MENU_ROOM = Object.freeze({ right: 208, bottom: 48 })

export function infoMenuPosition(x: number, y: number, width: number, height: number): { x: number; y: number } {
  return {
    x: Math.max(0, Math.min(x, width - INFO_MENU_ROOM.right)),
    y: Math.max(0, Math.min(y, height - INFO_MENU_ROOM.bottom)),
  }
}
