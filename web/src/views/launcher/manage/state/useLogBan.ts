// Banning the person behind a login row, by address, device or both, for one of the fixed durations, even
// when that person has long left the room.
import { reactive } from 'vue'
import { isolate } from '@/shell/bidi'
import { banDurationSeconds, DEFAULT_BAN_DURATION, type BanDurationKey } from '../../shared/banDurations'
import type { PanelHost } from '../host'
import type { LoginLogRow } from '../rules/history'
import type { Running } from '../rules/latest'
import { failureText } from './failure'

export type BanScope = 'ip' | 'device' | 'both'

const TOAST = (name: string) => `chat.room.toast.${name}`

export function createLogBan(host: PanelHost, deps: { running: Running; banned: () => void }) {
  const { kind, t, notify } = host
  const banCompose = reactive({
    show: false,
    log: null as LoginLogRow | null,
    targetName: '',
    banScope: 'ip' as BanScope,
    durationKey: DEFAULT_BAN_DURATION as BanDurationKey,
  })
  /** Called when the dialog closes without a ban (the login list then drops its selection). */
  let onDismiss: () => void = () => undefined

  function open(row: LoginLogRow, dismissed: () => void): void {
    onDismiss = dismissed
    Object.assign(banCompose, { show: true, log: row, targetName: row.username ?? '', banScope: 'ip', durationKey: DEFAULT_BAN_DURATION })
  }

  function close(): void {
    banCompose.show = false
    banCompose.log = null
    onDismiss()
  }

  function submit(): Promise<boolean> {
    return deps.running.run('log-ban', ban)
  }

  async function ban(): Promise<void> {
    const row = banCompose.log
    const id = host.roomId()
    if (!row || id === null) {
      close()
      return
    }
    const name = row.username ?? ''
    try {
      await host.services.banByIdentity(id, {
        targetUsername: name,
        targetIp: row.ip_address ?? '',
        targetFingerprint: row.fingerprint ?? null,
        banScope: banCompose.banScope,
        durationSec: banDurationSeconds(banCompose.durationKey),
        actorUsername: host.actor(),
      })
    } catch (error) {
      notify.error(t(TOAST('banFailed')), failureText(error))
      return
    }
    const user = kind === 'launcher' ? name || 'User' : name
    notify.success(t(TOAST('banned')), t(TOAST('bannedBody'), { user: isolate(user) }))
    banCompose.show = false
    banCompose.log = null
    onDismiss()
    deps.banned()
  }

  return { banCompose, open, close, submit, isBanning: () => deps.running.isRunning('log-ban') }
}

export type LogBan = ReturnType<typeof createLogBan>
