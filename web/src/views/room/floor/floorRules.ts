// The pure rules of the voice-floor controls: the turn timer, the speaker's name, and what the talk and mute
// buttons show in each state.
import type { MicState } from '../members/memberRows'
import { formatMinSec } from '../shell/countdown'

export function micStateOf(ownId: string | null, speakerIds: readonly string[], queueIds: readonly string[]): MicState {
  if (!ownId) return 'none'
  if (speakerIds.includes(ownId)) return 'speaker'
  if (queueIds.includes(ownId)) return 'queued'
  return 'none'
}

export function queuePositionOf(ownId: string | null, queueIds: readonly string[]): number {
  return ownId ? queueIds.indexOf(ownId) + 1 : 0
}

export const TIMER_WARN_SECONDS = 10

export interface MicTimer {
  hasSpeaker: boolean
  unlimited: boolean
  warn: boolean
  /** A catalogue key ("Mic Free", "Unlimited") or, for a limited turn, null with the time in `time`. */
  key: 'chat.room.micTimer.free' | 'chat.room.micTimer.unlimited' | null
  time: string
}

export function micTimer(speakerId: string | null, durationSec: number, grantedAt: number | null, now: number): MicTimer {
  if (!speakerId) return { hasSpeaker: false, unlimited: false, warn: false, key: 'chat.room.micTimer.free', time: '' }
  if (!(durationSec > 0)) return { hasSpeaker: true, unlimited: true, warn: false, key: 'chat.room.micTimer.unlimited', time: '' }
  const elapsed = grantedAt ? Math.floor((now - grantedAt) / 1000) : 0
  const remaining = Math.max(0, durationSec - elapsed)
  return { hasSpeaker: true, unlimited: false, warn: remaining <= TIMER_WARN_SECONDS, key: null, time: formatMinSec(remaining) }
}

const NAME_MAX = 11

/** The first speaker's whole name for a listener; empty for no speaker, the user itself, or a stranger. */
export function listenerSpeakerName(
  speakerId: string | null,
  ownId: string | null,
  users: ReadonlyArray<{ clientId: string; username: string }>,
): string {
  if (!speakerId || speakerId === ownId) return ''
  const name = users.find((u) => u?.clientId === speakerId)?.username
  return typeof name === 'string' ? name : ''
}

/** The first speaker's name as the floor bar shows it: cut to NAME_MAX characters and "..". */
export function speakerNameForListener(
  speakerId: string | null,
  ownId: string | null,
  users: ReadonlyArray<{ clientId: string; username: string }>,
): string {
  const name = listenerSpeakerName(speakerId, ownId, users)
  return name.length > NAME_MAX ? `${name.slice(0, NAME_MAX)}..` : name
}

export interface TalkButtonInput {
  inCall: boolean
  cooldownSeconds: number
  mutedFromVoice: boolean
  micState: MicState
  queuePosition: number
}

export interface TalkButtonView {
  tooltip: { key: string; params?: Record<string, number> }
  disabled: boolean
  /** The remaining cooldown ("3s") or null for the "Talk" label. */
  cooldownLabel: string | null
  classes: { active: boolean; queued: boolean; 'mic-cooldown': boolean; 'disabled-btn': boolean }
}

export function talkButtonView(s: TalkButtonInput): TalkButtonView {
  const speaker = s.micState === 'speaker'
  const cooling = s.cooldownSeconds > 0 && !speaker
  const tooltip = s.inCall
    ? { key: 'chat.room.footer.talkTitleInCall' }
    : cooling
      ? { key: 'chat.room.toast.micCooldownBody', params: { n: s.cooldownSeconds } }
      : s.mutedFromVoice
        ? { key: 'chat.room.footer.talkTitleMuted' }
        : speaker
          ? { key: 'chat.room.footer.talkTitleRelease' }
          : s.micState === 'queued'
            ? { key: 'chat.room.footer.talkTitleQueued', params: { n: s.queuePosition } }
            : { key: 'chat.room.footer.talkTitleTake' }
  const disabled = s.inCall || cooling || s.mutedFromVoice
  return {
    tooltip,
    disabled,
    cooldownLabel: cooling ? `${s.cooldownSeconds}s` : null,
    classes: { active: speaker, queued: s.micState === 'queued', 'mic-cooldown': cooling, 'disabled-btn': disabled },
  }
}

export function muteButtonTooltipKey(inCall: boolean, muted: boolean): string {
  if (inCall) return 'chat.room.footer.muteCallLocked'
  return muted ? 'chat.room.footer.muteUnmute' : 'chat.room.footer.muteMute'
}
