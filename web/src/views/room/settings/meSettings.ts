// The user's personal settings: the record with its defaults, how it is read from and written to local
// storage (shared by every window), and the small rules of its controls.
import { isCssColour } from '../cssColour'

export const ME_SETTINGS_STORAGE_KEY = 'korvex.meSettings.v1'

export const STATUSES = ['available', 'busy', 'away', 'phone', 'eating', 'sleeping'] as const
export type Status = (typeof STATUSES)[number]

export type EchoLevel = 1 | 2 | 3

export interface MeSettings {
  avatarIndex: number
  status: string
  rejectPrivate: boolean
  rejectCalls: boolean
  disableSoundAlerts: boolean
  disableSoundAlertsTalking: boolean
  disableRoomNotices: boolean
  disableAdminNotices: boolean
  disableAutoPauseText: boolean
  volume: number
  micVolume: number
  audioBoost: number
  inputDevice: string
  outputDevice: string
  textBold: boolean
  textColor: string
  fontSize: number
  echoEnabled: boolean
  echoLevel: number
}

export function defaultMeSettings(): MeSettings {
  return {
    avatarIndex: 1,
    status: 'available',
    rejectPrivate: false,
    rejectCalls: false,
    disableSoundAlerts: false,
    disableSoundAlertsTalking: false,
    disableRoomNotices: false,
    disableAdminNotices: false,
    disableAutoPauseText: false,
    volume: 80,
    micVolume: 80,
    audioBoost: 0,
    inputDevice: 'default',
    outputDevice: 'default',
    textBold: false,
    textColor: '#1f0004',
    fontSize: 14,
    echoEnabled: false,
    echoLevel: 1,
  }
}

/** The stored fields, in the order they are written, each with the test a stored value must pass. */
const STORED_FIELDS = [
  ['inputDevice', (v: unknown) => typeof v === 'string'],
  ['outputDevice', (v: unknown) => typeof v === 'string'],
  ['volume', (v: unknown) => typeof v === 'number'],
  ['micVolume', (v: unknown) => typeof v === 'number'],
  ['audioBoost', (v: unknown) => typeof v === 'number'],
  ['textBold', (v: unknown) => typeof v === 'boolean'],
  ['textColor', (v: unknown) => typeof v === 'string'],
  ['fontSize', (v: unknown) => typeof v === 'number'],
  ['rejectPrivate', (v: unknown) => typeof v === 'boolean'],
  ['rejectCalls', (v: unknown) => typeof v === 'boolean'],
  ['echoEnabled', (v: unknown) => typeof v === 'boolean'],
  ['echoLevel', (v: unknown) => v === 1 || v === 2 || v === 3],
] as const satisfies ReadonlyArray<readonly [keyof MeSettings, (v: unknown) => boolean]>

export type StoredMeSettings = Partial<Pick<MeSettings, (typeof STORED_FIELDS)[number][0]>>

/**
 * The stored values that pass their type test; anything else, other fields and unreadable text are ignored.
 * Values of the right type outside their range are taken as they are.
 */
export function parseStoredMeSettings(raw: string | null): StoredMeSettings {
  if (!raw) return {}
  let value: unknown
  try {
    value = JSON.parse(raw)
  } catch {
    return {}
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return {}
  const record = value as Record<string, unknown>
  const out: Record<string, unknown> = {}
  for (const [field, accepts] of STORED_FIELDS) if (accepts(record[field])) out[field] = record[field]
  return out as StoredMeSettings
}

/** The stored record as JSON, its twelve fields in their order. */
export function serializeMeSettings(settings: MeSettings): string {
  return JSON.stringify(Object.fromEntries(STORED_FIELDS.map(([field]) => [field, settings[field]])))
}

const percent = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0)

/** Microphone gain 0 to 3: the volume share, raised by up to three times through the boost. */
export function micGain(micVolume: unknown, audioBoost: unknown): number {
  return (percent(micVolume) / 100) * (1 + (percent(audioBoost) / 100) * 2)
}

export const FONT_SIZE_MIN = 10
export const FONT_SIZE_MAX = 22
export const FONT_SIZE_DEFAULT = 14

export function bumpFontSize(size: number, step: number): number {
  return Math.min(FONT_SIZE_MAX, Math.max(FONT_SIZE_MIN, size + step))
}

export const AVATAR_COUNT = 66

/** Steps through the avatar numbers 1 to 66, wrapping at both ends. */
export function cycleAvatarNumber(current: number, step: number): number {
  const from = Number.isInteger(current) && current >= 1 && current <= AVATAR_COUNT ? current : 1
  return ((((from - 1 + step) % AVATAR_COUNT) + AVATAR_COUNT) % AVATAR_COUNT) + 1
}

export interface StyledMessage {
  textBold?: unknown
  textColor?: unknown
}

/** The message list's style of one message: its own colour and weight, at the user's text size. */
export function messageContentStyle(message: StyledMessage | null | undefined, fontSize: number | null | undefined) {
  const size = typeof fontSize === 'number' && Number.isFinite(fontSize) ? fontSize : FONT_SIZE_DEFAULT
  const bold = message?.textBold === true
  const style: Record<string, string> = { fontSize: `${bold ? size - 1 : size}px` }
  if (isCssColour(message?.textColor)) style.color = message.textColor
  if (bold) style.fontWeight = '600'
  return style
}
