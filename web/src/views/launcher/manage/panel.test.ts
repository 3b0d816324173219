import { describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import { createManagePanel } from './panel'
import { flush, launcherHost, roomHost, viewerOf, last } from './testing/fakeHost'

const inScope = <T>(make: () => T): T => effectScope().run(make) as T

describe('the panel’s frame', () => {
  it('reloads a tab’s list every time it is entered, and nothing for general and settings', async () => {
    const { host, services } = launcherHost()
    const panel = createManagePanel(host)
    const calls = () => ({
      accounts: services.getRoomAccounts.mock.calls.length,
      logs: services.getLoginLogs.mock.calls.length,
      reports: services.getAdminReports.mock.calls.length,
      bans: services.listUserBans.mock.calls.length,
      settings: services.getRoomDesign.mock.calls.length,
    })
    for (const tab of ['accounts', 'accounts', 'logs', 'reports', 'banned', 'general', 'settings', 'logs'] as const) panel.switchAdminTab(tab)
    await flush()
    expect(calls()).toEqual({ accounts: 2, logs: 2, reports: 1, bans: 1, settings: 0 })
    expect(last(services.getLoginLogs.mock.calls)).toEqual([1, 1, 20])
    expect(panel.activeAdminTab.value).toBe('logs')
  })

  it('loads the settings and the showing tab for each new room in the launcher, nothing without a room', async () => {
    const { host, services, room } = launcherHost({ room: null })
    const panel = createManagePanel(host)
    panel.switchAdminTab('accounts')
    panel.roomChanged()
    await flush()
    expect(services.getRoomAccounts).not.toHaveBeenCalled()
    expect(services.getRoomVoice).not.toHaveBeenCalled()
    room.value = { id: 4, name: 'Riyadh Majlis' }
    panel.roomChanged()
    await flush()
    expect(services.getRoomAccounts).toHaveBeenCalledWith(4)
    expect(services.getRoomVoice).toHaveBeenCalledWith(4)
  })

  it.each([
    ['the owner', viewerOf('owner'), ['general', 'accounts', 'settings', 'banned', 'logs', 'reports']],
    ['a super admin with logs and unban', viewerOf('superadmin', { logs: true, unban: true }), ['general', 'banned', 'logs']],
    ['an admin with manageMembers', viewerOf('admin', { manageMembers: true }), ['general', 'accounts']],
    ['a master with room settings and reports', viewerOf('master', { roomSettings: true, adminReports: true }), ['general', 'settings', 'reports']],
  ])('the room window shows %s its tabs', (_name, viewer, tabs) => {
    const panel = inScope(() => createManagePanel(roomHost({ viewer }).host))
    expect(panel.visibleTabs.value.map((t) => t.id)).toEqual(tabs)
  })

  it('opens the room window’s dialog on general with fresh facts, and the accounts only for those who manage them', async () => {
    const answers = { getRoomById: { name: 'Damascus Nights', owner: '', capacity: 0, memberCount: 0, adminCount: 7, expiryDate: null } }
    const owner = roomHost({ answers })
    const panel = inScope(() => createManagePanel(owner.host))
    panel.switchAdminTab('logs')
    panel.openInRoom()
    await flush()
    expect(panel.activeAdminTab.value).toBe('general')
    expect(owner.services.getRoomAccounts).toHaveBeenCalledTimes(1)
    expect([panel.general.roomOwner.value, panel.general.roomCapacity.value, panel.general.roomExpiry.value]).toEqual([
      'N/A',
      100,
      'chat.room.toast.notSet',
    ])
    expect(panel.general.accountLimits.value).toEqual({ members: 50, admins: 7, superAdmins: 3, masters: 1 })
    expect(panel.general.usersOnline.value).toBe(7)

    const manager = roomHost({ viewer: viewerOf('superadmin', { manageMembers: true }) })
    inScope(() => createManagePanel(manager.host)).openInRoom()
    await flush()
    expect(manager.services.getRoomAccounts).not.toHaveBeenCalled()
  })

  it('keeps the room window’s facts when the room request fails', async () => {
    let fail = false
    const { host } = roomHost({
      answers: {
        getRoomById: () => {
          if (fail) throw new Error('offline')
          return { name: 'Damascus Nights', owner: 'Abu Fares', capacity: 150, expiryDate: new Date(Date.parse('2026-03-01T12:00:00Z') + 36 * 3_600_000).toISOString() }
        },
      },
    })
    const panel = inScope(() => createManagePanel(host))
    panel.openInRoom()
    await flush()
    fail = true
    panel.openInRoom()
    await flush()
    expect(panel.general.roomOwner.value).toBe('Abu Fares')
    expect(panel.general.roomExpiry.value).toBe('chat.room.userInfo.daysRemaining {"n":2}')
  })
})
