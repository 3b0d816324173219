// The settings tab's five forms as pure rules: their defaults, how an answer of the service (or the room
// store's copy) is taken into a form field by field, what Restore Defaults resets, and the body Apply sends.
export type SettingsSection = 'design' | 'voice' | 'webcam' | 'private' | 'advanced'

export const SETTINGS_SECTIONS: readonly SettingsSection[] = Object.freeze(['design', 'voice', 'webcam', 'private', 'advanced'])

export interface SettingsTabEntry {
  id: SettingsSection
  glyph: string
  key: string
}

export const ROOM_SETTINGS_TABS: readonly Readonly<SettingsTabEntry>[] = Object.freeze([
  { id: 'design', glyph: '🖌', key: 'chat.room.admin.settings.roomDesign' },
  { id: 'voice', glyph: '🎙', key: 'chat.room.admin.settings.voice' },
  { id: 'webcam', glyph: '🌐', key: 'chat.room.admin.settings.webcam' },
  { id: 'private', glyph: '💬', key: 'chat.room.admin.settings.privateMessages' },
  { id: 'advanced', glyph: '⚙', key: 'chat.room.admin.settings.advancedSettings' },
])

export type WhoCan = 'all' | 'membersAdmins' | 'admins' | 'disabled'
export const WHO_CAN: readonly WhoCan[] = Object.freeze(['all', 'membersAdmins', 'admins', 'disabled'])

export interface DesignForm {
  titleBarColor: string
  backColor: string
  frameColor: string
  borderColor: string
  fontColor: string
  title: string
  welcome: string
  mobileTheme: number
}

export interface VoiceForm {
  whoCanTalk: string
  durationGuest: number | string
  durationMember: number | string
  durationAdmin: number | string
  durationSuperAdmin: number | string
  durationMaster: number | string
  maxDuplexSpeakers: number | string
}

export interface WebcamForm {
  whoCanPublish: string
  videoQuality: string
}

export interface PrivateForm {
  whoCanDm: string
}

export interface AdvancedForm {
  allowAddingMasters: boolean
  allowChangingRoomSettings: boolean
  roomLock: string
  lockReason: string
  disableAvatars: boolean
  deactivateUrls: boolean
}

export interface SettingsForms {
  design: DesignForm
  voice: VoiceForm
  webcam: WebcamForm
  private: PrivateForm
  advanced: AdvancedForm
}

export const DEFAULT_ROOM_DESIGN: Readonly<DesignForm> = Object.freeze({
  titleBarColor: '#eaeefb',
  backColor: '#e3ebfb',
  frameColor: '#e3ebfb',
  borderColor: '#013a92',
  fontColor: '#0a2881',
  title: '',
  welcome: '',
  mobileTheme: 1,
})

export const DEFAULT_ROOM_VOICE: Readonly<VoiceForm> = Object.freeze({
  whoCanTalk: 'all',
  durationGuest: 200,
  durationMember: 300,
  durationAdmin: 300,
  durationSuperAdmin: 300,
  durationMaster: 0,
  maxDuplexSpeakers: 1,
})

export const DEFAULT_ROOM_WEBCAM: Readonly<WebcamForm> = Object.freeze({ whoCanPublish: 'all', videoQuality: 'high' })

export const DEFAULT_ROOM_PRIVATE: Readonly<PrivateForm> = Object.freeze({ whoCanDm: 'all' })

export const DEFAULT_ROOM_ADVANCED: Readonly<AdvancedForm> = Object.freeze({
  allowAddingMasters: true,
  allowChangingRoomSettings: true,
  roomLock: 'open',
  lockReason: '',
  disableAvatars: false,
  deactivateUrls: false,
})

export const DEFAULTS: Readonly<{ [S in SettingsSection]: Readonly<SettingsForms[S]> }> = Object.freeze({
  design: DEFAULT_ROOM_DESIGN,
  voice: DEFAULT_ROOM_VOICE,
  webcam: DEFAULT_ROOM_WEBCAM,
  private: DEFAULT_ROOM_PRIVATE,
  advanced: DEFAULT_ROOM_ADVANCED,
})

export const DESIGN_COLOURS = ['titleBarColor', 'backColor', 'frameColor', 'borderColor', 'fontColor'] as const
export const VOICE_DURATIONS = ['durationGuest', 'durationMember', 'durationAdmin', 'durationSuperAdmin', 'durationMaster'] as const
export const WELCOME_MAX = 500
export const LOCK_REASON_MAX = 500

export const defaultsOf = <S extends SettingsSection>(section: S): SettingsForms[S] => ({ ...DEFAULTS[section] }) as SettingsForms[S]

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value)
const filled = (value: unknown): value is string => typeof value === 'string' && value !== ''
const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value)

/** A duplex limit: whole, from 1 to 5. */
export const clampDuplex = (n: number) => Math.min(5, Math.max(1, Math.floor(n)))

/** An answer's section: its `data` member when it has one, else the answer itself. */
export function unwrapSection(body: unknown): Record<string, unknown> | null {
  if (!isObject(body)) return null
  return isObject(body.data) ? body.data : body
}

/**
 * Takes what a section holds into its form, field by field, skipping what fails its test. `titleRule` "any"
 * takes any string title (the launcher's load); "filled" only a non-empty one (the room store's copy).
 */
export function takeSection<S extends SettingsSection>(
  section: S,
  form: SettingsForms[S],
  given: Record<string, unknown> | null | undefined,
  titleRule: 'any' | 'filled' = 'any',
): void {
  if (!given) return
  const target = form as unknown as Record<string, unknown>
  const take = (key: string, test: (value: unknown) => boolean, map: (value: never) => unknown = (v) => v) => {
    if (test(given[key])) target[key] = map(given[key] as never)
  }
  switch (section) {
    case 'design':
      for (const key of DESIGN_COLOURS) take(key, filled)
      take('title', titleRule === 'any' ? (v) => typeof v === 'string' : filled)
      take('welcome', (v) => typeof v === 'string')
      break
    case 'voice':
      take('whoCanTalk', filled)
      for (const key of VOICE_DURATIONS) take(key, isNumber)
      take('maxDuplexSpeakers', isNumber, (v: number) => clampDuplex(v))
      break
    case 'webcam':
      take('whoCanPublish', filled)
      take('videoQuality', filled)
      break
    case 'private':
      take('whoCanDm', filled)
      break
    case 'advanced':
      for (const key of ['allowAddingMasters', 'allowChangingRoomSettings', 'disableAvatars', 'deactivateUrls']) {
        take(key, (v) => typeof v === 'boolean')
      }
      take('roomLock', filled)
      take('lockReason', (v) => typeof v === 'string')
      break
  }
}

/**
 * Restore Defaults: the design's colours only (title, welcome and theme stay); every field of the others, but
 * the master switches of the advanced section only when the viewer may change them.
 */
export function restoreSection<S extends SettingsSection>(section: S, form: SettingsForms[S], canEditMasterPrivileges = true): void {
  const target = form as unknown as Record<string, unknown>
  const defaults = DEFAULTS[section] as unknown as Record<string, unknown>
  const keys =
    section === 'design'
      ? [...DESIGN_COLOURS]
      : Object.keys(defaults).filter(
          (key) => canEditMasterPrivileges || (key !== 'allowAddingMasters' && key !== 'allowChangingRoomSettings'),
        )
  for (const key of keys) target[key] = defaults[key]
}

/** A number field's value as a number; NaN when it is empty. */
const fieldNumber = (value: unknown) => (typeof value === 'string' && value.trim() === '' ? NaN : Number(value))

/** A duration field as sent: whole seconds, 0 when empty, not a number or below 0. */
export function durationValue(value: unknown): number {
  const n = fieldNumber(value)
  return Number.isFinite(n) && n > 0 ? Math.floor(n) : 0
}

/** The duplex limit as sent: 1 when empty or 0, else within 1 to 5. */
export function duplexValue(value: unknown): number {
  const n = fieldNumber(value)
  return Number.isFinite(n) && n !== 0 ? clampDuplex(n) : 1
}

const orNull = (text: string) => (text === '' ? null : text)

const pick = (form: object, keys: readonly string[]) => Object.fromEntries(keys.map((key) => [key, (form as Record<string, unknown>)[key]]))

/** What Apply sends for a section (the launcher adds the actor); the mobile theme stays in the form. */
export function sectionBody<S extends SettingsSection>(section: S, form: SettingsForms[S]): Record<string, unknown> {
  switch (section) {
    case 'design': {
      const d = form as DesignForm
      return { ...pick(d, DESIGN_COLOURS), title: orNull(d.title), welcome: orNull(d.welcome) }
    }
    case 'voice': {
      const v = form as VoiceForm
      return {
        whoCanTalk: v.whoCanTalk,
        ...Object.fromEntries(VOICE_DURATIONS.map((key) => [key, durationValue(v[key])])),
        maxDuplexSpeakers: duplexValue(v.maxDuplexSpeakers),
      }
    }
    default:
      return pick(form, Object.keys(DEFAULTS[section]))
  }
}

/** The success notice of each section, under chat.room.toast. */
export const SAVED_NOTICE: Readonly<Record<SettingsSection, readonly [string, string]>> = Object.freeze({
  design: ['designSaved', 'designSavedBody'],
  voice: ['voiceSettingsSaved', 'voiceSettingsBody'],
  webcam: ['webcamSettingsSaved', 'webcamSettingsBody'],
  private: ['privateSaved', 'privateSavedBody'],
  advanced: ['advancedSaved', 'advancedSavedBody'],
})

/** The room window's fallback when a refused save carries no message. */
export const ROOM_SAVE_FALLBACK: Readonly<Record<Exclude<SettingsSection, 'design'>, string>> = Object.freeze({
  voice: 'Could not save voice settings.',
  webcam: 'Could not save webcam settings.',
  private: 'Could not save private-message settings.',
  advanced: 'Could not save advanced settings.',
})
