// The pictures of a member row: the member's own picture, the presence icon and what each slot shows. The
// slots' order of precedence lives here, apart from the template, so it reads (and is tested) as a table.
import { avatarNumberUrl, avatarUrl, getImageUrl } from '@/api'
import type { RoomUser } from '@/realtime'
import { pictureFields, type MemberRow } from './memberRows'
import awayIcon from './icons/status-away.svg'
import busyIcon from './icons/status-busy.svg'
import eatingIcon from './icons/status-eating.svg'
import phoneIcon from './icons/status-phone.svg'
import sleepingIcon from './icons/status-sleeping.svg'
import typingIcon from './icons/typing.svg'

export const SLOT_PICTURES = Object.freeze({
  typing: typingIcon,
  mutedFromChat: '/img/mute_icons/text.png',
  mutedFromPrivate: '/img/mute_icons/dm.png',
  selfMuted: '/img/mute_icons/voice_mute.png',
  broadcastingWebcam: '/images/camera-icon.png',
  mutedFromWebcam: '/img/mute_icons/cam.png',
  speaking: '/images/talk-icon.png',
  waitingForMic: '/images/hand.png',
  mutedFromMic: '/img/mute_icons/mic.png',
  crown: '/images/crown.png',
})

const STATUS_ICONS: Readonly<Record<string, string>> = Object.freeze({
  away: awayIcon,
  busy: busyIcon,
  phone: phoneIcon,
  eating: eatingIcon,
  sleeping: sleepingIcon,
})

/** The presence picture of a status; none for "available" or an unknown value. */
export function userStatusIcon(status: string | null | undefined): string {
  return STATUS_ICONS[status ?? ''] ?? ''
}

/** A member's picture: a bold VIP's logo, else the picture of its avatar number. */
export function rowPicture(row: Pick<MemberRow, 'isVipProfile' | 'logo' | 'avatar'>): string {
  if (row.isVipProfile && row.logo) return getImageUrl(row.logo)
  return avatarNumberUrl(row.avatar >= 1 ? row.avatar : 0)
}

/** The picture of a member's record (message senders use it too); picture 0 for a stranger. */
export function profileImageFor(user: RoomUser | undefined): string {
  return user ? rowPicture(pictureFields(user)) : avatarUrl(0)
}

/** A VIP's crown: its type's logo, else the crown picture; none for a member without VIP standing. */
export function crownPicture(row: Pick<MemberRow, 'isVipProfile' | 'vipNormal' | 'vipTypeLogo'>): string {
  if (!row.isVipProfile && !row.vipNormal) return ''
  return row.vipTypeLogo ? getImageUrl(row.vipTypeLogo) : SLOT_PICTURES.crown
}

export type SlotPicture = keyof typeof SLOT_PICTURES

export interface RowSlots {
  text: 'typing' | 'mutedFromChat' | null
  privateMuted: boolean
  selfMuted: boolean
  camera: 'broadcastingWebcam' | 'mutedFromWebcam' | null
  mic: 'speaking' | 'waitingForMic' | 'mutedFromMic' | null
}

/** What each slot shows, first matching state winning. */
export function rowSlots(row: Pick<MemberRow, 'isTyping' | 'mutes' | 'isMuted' | 'broadcastingWebcam' | 'micState'>): RowSlots {
  const mutes = row.mutes
  return {
    text: row.isTyping ? 'typing' : mutes?.text ? 'mutedFromChat' : null,
    privateMuted: mutes?.private === true,
    selfMuted: row.isMuted,
    camera: row.broadcastingWebcam ? 'broadcastingWebcam' : mutes?.webcam ? 'mutedFromWebcam' : null,
    mic:
      row.micState === 'speaker'
        ? 'speaking'
        : row.micState === 'queued'
          ? 'waitingForMic'
          : mutes?.voice
            ? 'mutedFromMic'
            : null,
  }
}

/** Every slot state that carries a tooltip, plus the mark of an ignored member. */
export const SLOT_TITLE_KEYS = [
  'ignored',
  'typing',
  'mutedFromChat',
  'mutedFromPrivate',
  'selfMuted',
  'broadcastingWebcam',
  'mutedFromWebcam',
  'speaking',
  'waitingForMic',
  'mutedFromMic',
] as const

export type SlotTitleKey = (typeof SLOT_TITLE_KEYS)[number]

/** Bios longer than this scroll sideways. */
export const BIO_SCROLL_AFTER = 25
