// How long a ban lasts. One table for every ban dialog: the room window's, the room management panel's and the
// root panel's, each in this order; a dialog starts on one day. Zero seconds is a ban without an end.

export type BanDurationKey = '1h' | '1d' | '1w' | '1mo' | 'forever'

export interface BanDuration {
  key: BanDurationKey
  seconds: number
  /** The English label the launcher's panels show. */
  label: string
}

export const BAN_DURATIONS: readonly Readonly<BanDuration>[] = Object.freeze([
  Object.freeze({ key: '1h', seconds: 3600, label: '1 hour' }),
  Object.freeze({ key: '1d', seconds: 86400, label: '1 day' }),
  Object.freeze({ key: '1w', seconds: 604800, label: '1 week' }),
  Object.freeze({ key: '1mo', seconds: 2592000, label: '1 month' }),
  Object.freeze({ key: 'forever', seconds: 0, label: 'Forever' }),
] as const)

export const DEFAULT_BAN_DURATION: BanDurationKey = '1d'

/** The seconds of a key; an unknown key takes the row of `fallback` (the first row unless given). */
export function banDurationSeconds(key: unknown, fallback: BanDurationKey = BAN_DURATIONS[0].key): number {
  const row = BAN_DURATIONS.find((d) => d.key === key) ?? BAN_DURATIONS.find((d) => d.key === fallback) ?? BAN_DURATIONS[0]
  return row.seconds
}
