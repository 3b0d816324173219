import { describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import { createManagePanel } from '../panel'
import { deferred, flush, launcherHost, restError, roomHost, viewerOf, last } from '../testing/fakeHost'

const inScope = <T>(make: () => T): T => effectScope().run(make) as T
const row = (id: number, extra: Record<string, unknown> = {}) => ({ id, username: `User ${id}`, ip_address: `10.0.0.${id}`, fingerprint: `fp-${id}`, ...extra })
const pointer = (x: number, y: number) => ({ clientX: x, clientY: y }) as MouseEvent

describe('the login history and the reports', () => {
  it('pages with the service; the room window adopts its page size; the latest answer wins', async () => {
    const slow = deferred<unknown>()
    let call = 0
    const h = inScope(() =>
      roomHost({
        answers: {
          getLoginLogs: (_room: number, page: number) => (++call === 2 ? slow.promise : { rows: [row(page)], total: 45, page, pageSize: 15 }),
        },
      }),
    )
    const { logs } = inScope(() => createManagePanel(h.host))
    await logs.load(1)
    expect([logs.pageSize.value, logs.totalPages.value]).toEqual([15, 3])
    const stale = logs.load(2)
    await logs.load(3)
    slow.resolve({ rows: [row(99)], total: 1, page: 2 })
    await stale
    expect(logs.rows.value.map((r) => r.id)).toEqual([3])
    expect(last(h.services.getLoginLogs.mock.calls)).toEqual([1, 3, 15])
    logs.loadNext()
    await flush()
    expect(h.services.getLoginLogs).toHaveBeenCalledTimes(3)
  })

  it.each([
    ['launcher', () => launcherHost(), 45],
    ['room window', () => inScope(() => roomHost()), 0],
  ] as const)('empties the table after a failed page in the %s (total kept: %s)', async (_name, make, total) => {
    let fail = false
    const h = make()
    h.services.getAdminReports.mockImplementation(async () => {
      if (fail) throw new Error('offline')
      return { data: { rows: [row(1)], total: 45, page: 1 } }
    })
    const { reports } = inScope(() => createManagePanel(h.host))
    await reports.load(1)
    fail = true
    await reports.load(2)
    expect(reports.rows.value).toEqual([])
    expect(reports.total.value).toBe(total)
    expect(reports.totalPages.value).toBe(total ? 3 : 1)
    expect(h.notices).toEqual([])
  })

  it('clears in the launcher’s actor’s name with a notice, and in the room window as its own client without one', async () => {
    const launcher = launcherHost({ actor: 'dn_helper' })
    const lp = createManagePanel(launcher.host)
    lp.logs.deleteAll()
    expect(launcher.confirms[0]).toMatchObject({ title: 'chat.room.toast.deleteLogsTitle', message: 'chat.room.toast.deleteLogsConfirm' })
    launcher.confirms[0].onConfirm()
    await flush()
    expect(launcher.services.clearLoginLogsFromDashboard).toHaveBeenCalledWith(1, 'dn_helper')
    expect(launcher.notices).toEqual([{ kind: 'success', title: 'chat.room.toast.logsCleared', message: 'chat.room.toast.logsClearedBody' }])
    expect(launcher.services.getLoginLogs).toHaveBeenCalledWith(1, 1, 20)

    const room = inScope(() => roomHost({ answers: { clearAdminReports: () => Promise.reject(restError({ message: 'x' })) } }))
    const rp = inScope(() => createManagePanel(room.host))
    rp.reports.deleteAll()
    room.confirms[0].onConfirm()
    await flush()
    expect(room.services.clearAdminReports).toHaveBeenCalledWith(1, 'c-me')
    expect(room.notices).toEqual([{ kind: 'error', title: 'chat.room.toast.deleteFailed', message: 'chat.room.toast.deleteReportsFailed' }])
    expect(rp.reports.loading.value).toBe(false)
  })

  it('offers clearing in the room window to the owner and roots only', () => {
    const superadmin = inScope(() => roomHost({ viewer: viewerOf('superadmin', { logs: true }) }))
    const { logs } = inScope(() => createManagePanel(superadmin.host))
    expect(logs.canDelete.value).toBe(false)
    logs.deleteAll()
    expect(superadmin.confirms).toEqual([])
  })
})

describe('a login row’s menu and the ban from it', () => {
  it('opens inside the window, copies the row, and drops the selection on closing', () => {
    const { host, clipboard } = launcherHost()
    const { logs } = createManagePanel(host)
    logs.openMenu(pointer(990, 690), row(4, { location: 'SY', login_date: null }))
    expect([logs.menu.x, logs.menu.y, logs.selectedId.value]).toEqual([772, 572, 4])
    logs.copyFromMenu()
    expect(clipboard[0]).toContain('Username: User 4\nIP: 10.0.0.4\nLocation: SY\nLogin: —')
    expect([logs.menu.show, logs.selectedId.value]).toEqual([false, null])
  })

  it('bans by the row’s identity in the actor’s name, keeping the row selected until the dialog closes', async () => {
    let refuse = true
    const { host, services, notices } = launcherHost({
      answers: { banByIdentity: () => (refuse ? Promise.reject(restError({ message: 'This login has no device id to ban.' })) : {}) },
    })
    const panel = createManagePanel(host)
    panel.logs.openMenu(pointer(10, 10), row(5, { username: '' }))
    panel.banFromLogMenu()
    expect(panel.logBan.banCompose).toMatchObject({ show: true, banScope: 'ip', durationKey: '1d' })
    expect(panel.logs.selectedId.value).toBe(5)
    panel.logBan.banCompose.banScope = 'device'
    panel.logBan.banCompose.durationKey = 'forever'
    await panel.logBan.submit()
    expect(last(notices)).toEqual({ kind: 'error', title: 'chat.room.toast.banFailed', message: 'This login has no device id to ban.' })
    expect(panel.logBan.banCompose.show).toBe(true)
    refuse = false
    await panel.logBan.submit()
    expect(last(services.banByIdentity.mock.calls)).toEqual([
      1,
      { targetUsername: '', targetIp: '10.0.0.5', targetFingerprint: 'fp-5', banScope: 'device', durationSec: 0, actorUsername: 'dn_root' },
    ])
    expect(last(notices)).toEqual({ kind: 'success', title: 'chat.room.toast.banned', message: 'chat.room.toast.bannedBody {"user":"\u2068User\u2069"}' })
    expect([panel.logBan.banCompose.show, panel.logs.selectedId.value]).toEqual([false, null])
  })
})
