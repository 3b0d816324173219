// The root-tier bans the signed-in root created: the address and device lists joined into one, and each ban as
// the banned-users table shows it.
import { launcherRemaining, remainingOf, type BanRecord } from '../../manage/rules/bans'
import { formatLogDate } from '../../manage/rules/history'

/** A device id is shown by its first characters only. */
export const FINGERPRINT_SHOWN = 16

const createdTime = (ban: BanRecord) => {
  const time = new Date(ban.createdAt ?? '').getTime()
  return Number.isFinite(time) ? time : -Infinity
}

/** Both lists as one: the first record of each id (addresses first), newest first. */
export function mergeRootBans(byIp: readonly BanRecord[], byDevice: readonly BanRecord[]): BanRecord[] {
  const seen = new Set<unknown>()
  const merged: BanRecord[] = []
  for (const ban of [...byIp, ...byDevice]) {
    if (!ban || seen.has(ban.id)) continue
    seen.add(ban.id)
    merged.push(ban)
  }
  return merged.sort((a, b) => createdTime(b) - createdTime(a))
}

const SCOPE_NAMES: Readonly<Record<string, string>> = Object.freeze({ ip: 'IP', device: 'Device', both: 'IP + Device' })

export function banScopeName(scope: unknown): string {
  if (typeof scope !== 'string' || scope === '') return '—'
  return Object.prototype.hasOwnProperty.call(SCOPE_NAMES, scope) ? SCOPE_NAMES[scope] : scope
}

const orDash = (value: unknown) => (typeof value === 'string' && value !== '' ? value : '—')

export interface RootBanRow {
  id: number
  username: string
  type: string
  address: string
  bannedBy: string
  date: string
  remain: string
}

export function toRootBanRow(ban: BanRecord, now: number): RootBanRow {
  const address =
    ban.banScope === 'device' ? orDash((ban.targetFingerprint ?? '').slice(0, FINGERPRINT_SHOWN)) : orDash(ban.targetIp)
  return {
    id: ban.id,
    username: orDash(ban.targetUsername),
    type: banScopeName(ban.banScope),
    address,
    bannedBy: orDash(ban.actorUsername),
    date: formatLogDate('launcher', ban.createdAt),
    remain: launcherRemaining(remainingOf(ban.expiresAt, now)),
  }
}
