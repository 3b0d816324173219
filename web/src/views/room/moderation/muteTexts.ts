// Mutes: the durations the mute dialog offers, and the labels of the notice that tells the room about a mute
// (which channels, for how long). Pure, so each rule is a row of a table in the tests.
import type { ChannelMutes } from '@/realtime'

export type MuteDurationKey = '15m' | '30m' | '1h' | '1d' | '1w' | '1mo' | 'forever'

export const MUTE_DURATIONS: readonly Readonly<{ key: MuteDurationKey; seconds: number; labelKey: string }>[] = Object.freeze([
  { key: '15m', seconds: 900, labelKey: 'chat.room.mute.minutes15' },
  { key: '30m', seconds: 1800, labelKey: 'chat.room.mute.minutes30' },
  { key: '1h', seconds: 3600, labelKey: 'chat.room.mute.hour1' },
  { key: '1d', seconds: 86400, labelKey: 'chat.room.mute.day1' },
  { key: '1w', seconds: 604800, labelKey: 'chat.room.mute.week1' },
  { key: '1mo', seconds: 2592000, labelKey: 'chat.room.mute.month1' },
  { key: 'forever', seconds: 0, labelKey: 'chat.room.mute.forever' },
])

/** The seconds of a key; a key not in the table takes the first row. */
export const muteDurationSeconds = (key: unknown) => (MUTE_DURATIONS.find((d) => d.key === key) ?? MUTE_DURATIONS[0]).seconds

/** The channels in the order the notice names them (the dialog ticks them in another order). */
export const NOTICE_CHANNELS = ['text', 'voice', 'private', 'webcam'] as const
export type Channel = (typeof NOTICE_CHANNELS)[number]

export type Translate = (key: string, params?: Record<string, unknown>, plural?: number) => string

/** " (Text, Voice)": the channels set, in notice order; "" when none is. */
export function muteChannelsLabel(channels: ChannelMutes | null | undefined, t: Translate): string {
  const names = NOTICE_CHANNELS.filter((c) => channels?.[c] === true).map((c) => t(`chat.room.notify.muteChan.${c}`))
  return names.length ? ` (${names.join(', ')})` : ''
}

const DURATION_STEPS: ReadonlyArray<[below: number, unit: number, key: string]> = [
  [3600, 60, 'minutes'],
  [86400, 3600, 'hours'],
  [604800, 86400, 'days'],
  [2592000, 604800, 'weeks'],
  [Infinity, 2592000, 'months'],
]

/** The mute's length in the largest unit it reaches, rounded; 0 (or not a number) is for ever. */
export function muteDurationLabel(durationSec: unknown, t: Translate): string {
  const seconds = typeof durationSec === 'number' && Number.isFinite(durationSec) ? durationSec : 0
  if (seconds === 0) return t('chat.room.notify.muteDur.forever')
  const [, unit, key] = DURATION_STEPS.find(([below]) => seconds < below)!
  const n = Math.round(seconds / unit)
  return t(`chat.room.notify.muteDur.${key}`, { n }, n)
}
