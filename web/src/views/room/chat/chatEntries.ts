// One line of a chat list and how it is made from a message of the service, plus the small rules that read
// lines: which count as real messages for the new-messages banner, and whether a text mentions the user.
import { getImageUrl } from '@/api'
import type { ChatMessage } from '@/realtime'
import type { PointsTier } from './notices'
import { richText, type RichNode } from './richText'

export interface ChatEntry {
  /** The service's id; "local-…" for an own image still being sent; the creation time for a notice. */
  id: string | number
  /** Unique within the window: what lists are keyed by (two notices can share a millisecond). */
  key: number
  sender?: string
  /** The message text; for a notice, the text it reads as. */
  content: string
  /** Notices only: the notice itself. */
  body?: RichNode[]
  timestamp: Date
  isSystemNotification: boolean
  type?: string
  isOwn: boolean
  textBold: boolean
  textColor: string | null
  isImageMessage: boolean
  imageUrl: string
  isVoiceMessage: boolean
  voiceUrl: string
  voiceDuration: string
  pointsTier?: PointsTier
  /** Notices of ours: the direction of the language they were written in. */
  dir?: 'ltr' | 'rtl'
  _optimistic?: boolean
}

let lastKey = 0
export const nextEntryKey = () => ++lastKey

/** Minutes, a colon and two-digit seconds. */
export function formatClock(totalSeconds: number): string {
  const s = Math.max(0, Math.floor(totalSeconds))
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`
}

/** Seconds of a "m:ss" text; 0 when it does not read as one. */
export function clockSeconds(text: string): number {
  const match = /^(\d+):([0-5]\d)$/.exec(text.trim())
  return match ? Number(match[1]) * 60 + Number(match[2]) : 0
}

// Pictures and voice notes of other members are shown only from these kinds of address: a web address or an
// inline picture for images, an inline sound for voice notes. Anything else (javascript:, data:text/html, a
// relative path that would resolve against the application) is not shown.
const WEB_ADDRESS = /^https?:\/\//i
const INLINE_PICTURE = /^data:image\//i
const INLINE_SOUND = /^data:audio\//i

export const safeImageSrc = (url: unknown): string =>
  typeof url === 'string' && (WEB_ADDRESS.test(url) || INLINE_PICTURE.test(url)) ? url : ''

export const safeVoiceSrc = (url: unknown): string => (typeof url === 'string' && INLINE_SOUND.test(url) ? url : '')

// A picture the service stores comes as a path on the service ("/uploads/chat/…"), made absolute against the
// service origin. Only a path from the root: not "//host/…" nor "/\host/…", which a browser reads as another host.
const SERVICE_PATH = /^\/(?![/\\])/

/** The address a message's picture is shown from, or "" when it may not be shown. */
export const chatImageSrc = (url: unknown): string =>
  typeof url === 'string' && SERVICE_PATH.test(url) ? safeImageSrc(getImageUrl(url)) : safeImageSrc(url)

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

function readTime(value: unknown, now: number): Date {
  const date = typeof value === 'number' || typeof value === 'string' ? new Date(value) : new Date(NaN)
  return Number.isNaN(date.getTime()) ? new Date(now) : date
}

/** A line for a public (`user`) or private (`from`) message. */
export function entryFromMessage(message: ChatMessage, ownClientId: string | null, now = Date.now()): ChatEntry {
  const party = isObject(message.user) ? message.user : isObject(message.from) ? message.from : null
  const image = isObject(message.image) ? message.image : null
  const audio = isObject(message.audio) ? message.audio : null
  const imageUrl = chatImageSrc(image ? (typeof image.url === 'string' ? image.url : image.dataUrl) : '')
  const voiceUrl = safeVoiceSrc(audio?.dataUrl)
  const duration = Number(audio?.duration)
  return {
    id: typeof message.id === 'string' || typeof message.id === 'number' ? message.id : `m-${now}`,
    key: nextEntryKey(),
    sender: typeof party?.username === 'string' ? party.username : '',
    content: typeof message.content === 'string' ? message.content : '',
    timestamp: readTime(message.timestamp, now),
    isSystemNotification: false,
    isOwn: !!ownClientId && party?.clientId === ownClientId,
    textBold: message.textBold === true,
    textColor: typeof message.textColor === 'string' ? message.textColor : null,
    isImageMessage: imageUrl !== '',
    imageUrl,
    isVoiceMessage: voiceUrl !== '',
    voiceUrl,
    voiceDuration: voiceUrl && Number.isFinite(duration) ? formatClock(duration) : '',
  }
}

/** A notice line. */
export function noticeEntry(
  type: string,
  body: RichNode[],
  textColor: string,
  now: number,
  extra: Partial<ChatEntry> = {},
): ChatEntry {
  return {
    id: now,
    key: nextEntryKey(),
    content: richText(body),
    body,
    timestamp: new Date(now),
    isSystemNotification: true,
    type,
    isOwn: false,
    textBold: false,
    textColor,
    isImageMessage: false,
    imageUrl: '',
    isVoiceMessage: false,
    voiceUrl: '',
    voiceDuration: '',
    ...extra,
  }
}

const NOT_MESSAGES = ['system', 'notification', 'broadcast', 'cleared', 'join', 'leave']

/** Lines the new-messages banner counts: messages with a sender, not notices. */
export function isRealMessage(entry: ChatEntry): boolean {
  if (entry.isSystemNotification) return false
  if (typeof entry.type === 'string' && NOT_MESSAGES.includes(entry.type.toLowerCase())) return false
  return !!entry.sender
}

export const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')

/** "@" and the name (any letter case), not followed by a letter, digit or underscore. */
export function mentionsUser(text: string, name: string): boolean {
  if (!name || !text) return false
  return mentionPattern(name).test(text)
}

// Every public line is checked for the user's name: its pattern is made once, not for every line.
let mention: { name: string; pattern: RegExp } | null = null
function mentionPattern(name: string): RegExp {
  if (mention?.name !== name) mention = { name, pattern: new RegExp(`@${escapeRegExp(name)}(?![\\p{L}\\p{N}_])`, 'iu') }
  return mention.pattern
}
