import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { i18n } from '@/shell/locale'
import { closeOnlineConfirm, onlineConfirm, runOnlineConfirm } from '../../shared/onlineConfirm'
import { last, queuedNotices as notices, resetAccountWorld, settle } from '../../testing/fakeCustomerServices'
import { ok, pending, refused, status } from '../../testing/fakeServices'
import { EVENT_LOG_WATCHDOG_MS } from '../rules/eventLog'
import { ONLINE_POLL_MS } from '../rules/liveUsers'
import { rootPanelFixture } from '../testing/fakeRootServices'

beforeEach(() => {
  resetAccountWorld()
  vi.useFakeTimers()
})
afterEach(() => {
  closeOnlineConfirm()
  vi.useRealTimers()
  i18n.global.locale.value = 'ar'
})

const users = (n: number, prefix = 'u') =>
  Array.from({ length: n }, (_, i) => ({ clientId: `${prefix}${i}`, username: `${prefix}${i}`, type: 'guest', ip: '10.0.0.1', location: 'SY', joinedAt: Date.parse('2030-01-01T11:00:00Z') }))

async function signedIn(script: Parameters<typeof rootPanelFixture>[0] = {}) {
  const panel = rootPanelFixture(script)
  await panel.signIn()
  await settle()
  return panel
}

const liveCalls = (panel: Awaited<ReturnType<typeof signedIn>>) => panel.fake.argsOf('getRoomLiveUsers').length

describe('online-users polling', () => {
  it('runs while its root tab is chosen, also behind other launcher tabs, and stops on another root tab or sign-out', async () => {
    const panel = await signedIn({ getRoomLiveUsers: ok({ data: users(3) }) })
    const before = liveCalls(panel)
    panel.session.setActiveRootTab('online-users')
    expect(liveCalls(panel)).toBe(before + 1)
    await vi.advanceTimersByTimeAsync(2 * ONLINE_POLL_MS)
    expect(liveCalls(panel)).toBe(before + 3)
    panel.session.setActiveRootTab('root-account')
    await vi.advanceTimersByTimeAsync(3 * ONLINE_POLL_MS)
    expect(liveCalls(panel)).toBe(before + 3)
    panel.session.setActiveRootTab('online-users')
    await vi.advanceTimersByTimeAsync(ONLINE_POLL_MS)
    expect(liveCalls(panel)).toBe(before + 5)
    panel.session.signOut()
    await vi.advanceTimersByTimeAsync(3 * ONLINE_POLL_MS)
    expect(liveCalls(panel)).toBe(before + 5)
    expect(panel.live.liveUsers.value).toEqual([])
  })

  it('a poll waits for the last one, the newest load wins and a refresh keeps the rows', async () => {
    const slow = pending()
    // The first answer is the home tab's count at sign-in.
    const panel = await signedIn({ getRoomLiveUsers: [ok({ data: [] }), ok({ data: users(2, 'first') }), slow.reply, ok({ data: users(1, 'manual') })] })
    const before = liveCalls(panel)
    panel.session.setActiveRootTab('online-users')
    expect(panel.live.onlineUsersLoading.value).toBe(true)
    await settle()
    expect(panel.live.onlineUsers.value.map((r) => r.username)).toEqual(['first0', 'first1'])
    await vi.advanceTimersByTimeAsync(ONLINE_POLL_MS)
    // The 5-s refresh runs without the loading row, and the next tick waits for it.
    expect(panel.live.onlineUsersLoading.value).toBe(false)
    await vi.advanceTimersByTimeAsync(2 * ONLINE_POLL_MS)
    expect(liveCalls(panel)).toBe(before + 2)
    await panel.live.loadOnlineUsers()
    slow.resolve({ data: users(5, 'stale') })
    await settle()
    expect(panel.live.onlineUsers.value.map((r) => r.username)).toEqual(['manual0'])
    expect(panel.live.onlineUsers.value[0]).toMatchObject({ type: 'Guest', country: 'Syria', duration: '1h 0m' })
  })

  it('a failed load shows the service sentence under an empty list', async () => {
    const panel = await signedIn({ getRoomLiveUsers: [ok({ data: users(2) }), refused('FORBIDDEN', { message: 'You do not have permission to do this in this room.' }, 403)] })
    panel.session.setActiveRootTab('online-users')
    await settle()
    await panel.live.loadOnlineUsers()
    expect([panel.live.liveUsers.value, panel.live.onlineUsersError.value]).toEqual([[], 'You do not have permission to do this in this room.'])
  })

  it('only the shown page is worded: 2,000 users make ten rows', async () => {
    const panel = await signedIn({ getRoomLiveUsers: ok({ data: users(2000) }) })
    panel.session.setActiveRootTab('online-users')
    await settle()
    panel.live.usersPage.goToPage(200)
    expect(panel.live.onlineUsers.value.map((r) => r.username)).toEqual(users(10).map((_, i) => `u${1990 + i}`))
  })
})

describe('acting on the room', () => {
  it('a root-tier ban names the root as creator, says so, and reloads the root bans', async () => {
    const panel = await signedIn({ getRoomLiveUsers: ok({ data: users(2) }) })
    panel.session.setActiveRootTab('online-users')
    await settle()
    panel.live.openBan(panel.live.onlineUsers.value[1])
    expect(panel.live.onlineBan).toMatchObject({ show: true, banScope: 'ip', durationKey: '1d', rootTier: false })
    Object.assign(panel.live.onlineBan, { banScope: 'device', durationKey: 'nonsense', rootTier: true })
    await vi.advanceTimersByTimeAsync(ONLINE_POLL_MS)
    expect(panel.live.onlineBan.target?.clientId).toBe('u1')
    const banned = panel.live.submitBan()
    await panel.live.submitBan()
    await banned
    expect(panel.fake.argsOf('banLiveUserFromDashboard')).toEqual([
      [1, { targetClientId: 'u1', banScope: 'device', durationSec: 86400, actorUsername: 'dn_root', creatorRootId: 1 }],
    ])
    expect(last(notices())).toEqual(['success', 'Banned', '\u2068u1\u2069 has been banned (device • root tier).'])
    expect(panel.live.onlineBan.show).toBe(false)
    expect(panel.fake.argsOf('listRootBans')).toEqual([
      [1, 1, 'ip'],
      [1, 1, 'device'],
    ])
  })

  it('an ordinary ban names no root as creator, says nothing of a root tier, and leaves the root bans alone', async () => {
    const panel = await signedIn({ getRoomLiveUsers: ok({ data: users(2) }) })
    panel.session.setActiveRootTab('online-users')
    await settle()
    panel.live.openBan(panel.live.onlineUsers.value[0])
    Object.assign(panel.live.onlineBan, { banScope: 'both', durationKey: '1w' })
    await panel.live.submitBan()
    expect(panel.fake.argsOf('banLiveUserFromDashboard')).toEqual([
      [1, { targetClientId: 'u0', banScope: 'both', durationSec: 604800, actorUsername: 'dn_root', creatorRootId: null }],
    ])
    expect(last(notices())).toEqual(['success', 'Banned', '\u2068u0\u2069 has been banned (both).'])
    expect(panel.fake.argsOf('listRootBans')).toEqual([])
  })

  it('kick asks first and reports the service refusal', async () => {
    const panel = await signedIn({ getRoomLiveUsers: ok({ data: users(1) }), kickUserFromDashboard: refused('FORBIDDEN', { message: 'You cannot kick this user.' }, 403) })
    panel.session.setActiveRootTab('online-users')
    await settle()
    panel.live.kickUser(panel.live.onlineUsers.value[0])
    expect(onlineConfirm.message).toBe('Kick \u2068u0\u2069 from the room?')
    runOnlineConfirm()
    await settle()
    expect(panel.fake.argsOf('kickUserFromDashboard')).toEqual([[1, 'u0', 'dn_root']])
    expect(last(notices())).toEqual(['error', 'Kick failed', 'You cannot kick this user.'])
  })

  it('the public message is refused empty or without users, sent trimmed otherwise', async () => {
    const panel = await signedIn({ getRoomLiveUsers: [ok({ data: [] }), ok({ data: [] }), ok({ data: users(1) })] })
    panel.session.setActiveRootTab('online-users')
    await settle()
    panel.live.openBroadcast()
    panel.live.onlineBroadcast.content = '   '
    await panel.live.submitBroadcast()
    panel.live.onlineBroadcast.content = ' hello '
    await panel.live.submitBroadcast()
    await panel.live.loadOnlineUsers()
    await panel.live.submitBroadcast()
    expect(notices().map((n) => n.slice(0, 2))).toEqual([
      ['warning', 'Empty message'],
      ['warning', 'No one in the room'],
      ['success', 'Sent'],
    ])
    expect(panel.fake.argsOf('broadcastToRoom')).toEqual([[1, 'hello', 'dn_root']])
    expect(panel.live.onlineBroadcast).toMatchObject({ show: false, content: '' })
  })

  it('unban asks with the name, removes as the root and reloads', async () => {
    const ban = { id: 5, banScope: 'device', targetUsername: '', targetFingerprint: 'fp-ghost-000000000005', createdAt: '2029-12-28T10:00:00Z', expiresAt: null }
    const panel = await signedIn({ listRootBans: ok({ data: [ban] }) })
    panel.session.setActiveRootTab('banned-users')
    await settle()
    expect(panel.live.rootBans.value.map((r) => [r.id, r.address])).toEqual([[5, 'fp-ghost-0000000']])
    panel.live.unbanUser(panel.live.rootBans.value[0])
    expect(onlineConfirm.message).toBe('Unban \u2068this user\u2069?')
    runOnlineConfirm()
    await settle()
    expect(panel.fake.argsOf('removeUserBan')).toEqual([[1, 5, 'dn_root', 1]])
    expect(last(notices())).toEqual(['success', 'Unbanned', '\u2068User\u2069 has been unbanned.'])
    expect(panel.fake.argsOf('listRootBans')).toHaveLength(4)
  })

  it('a failed list of one scope counts as empty', async () => {
    const panel = await signedIn({ listRootBans: [status(500), ok({ data: [{ id: 4, banScope: 'ip', createdAt: '2030-01-01' }] })] })
    await panel.live.loadRootBans()
    expect(panel.live.rootBanRecords.value.map((b) => b.id)).toEqual([4])
  })
})

describe('the event log', () => {
  it('drops an answer that a newer load overtook', async () => {
    const slow = pending()
    const row = (id: number, action: string) => ({ id, actor_username: 'dn_root', action_type: action, target_username: 'dn_watch', created_at: '2030-01-01T10:00:00' })
    const panel = await signedIn({ getEventLogs: [slow.reply, ok({ rows: [row(2, 'add_root')], total: 41, page: 2, pageSize: 20 })] })
    const first = panel.eventLog.loadEventLog(1)
    await panel.eventLog.loadEventLog(2)
    slow.resolve({ rows: [row(1, 'delete_root')], total: 1, page: 1, pageSize: 20 })
    await first
    expect(panel.eventLog.eventLogs).toMatchObject({ page: 2, total: 41, totalPages: 3, loading: false })
    expect(panel.eventLog.lines.value).toEqual([{ id: 2, actor: 'dn_root', action: 'Added a root', target: 'dn_watch', date: '01/01/2030 10:00' }])
    expect(panel.fake.argsOf('getEventLogs')).toEqual([
      [1, 1, 20],
      [1, 2, 20],
    ])
  })

  it('a load that never answers stops showing as loading after 15 s', async () => {
    const panel = await signedIn({ getEventLogs: pending().reply })
    void panel.eventLog.loadEventLog(1)
    await vi.advanceTimersByTimeAsync(EVENT_LOG_WATCHDOG_MS - 1)
    expect(panel.eventLog.eventLogs.loading).toBe(true)
    await vi.advanceTimersByTimeAsync(1)
    expect(panel.eventLog.eventLogs.loading).toBe(false)
  })

  it('a failed load empties the table with a notice; the parent clears the log and it reloads', async () => {
    const panel = await signedIn({ getEventLogs: [status(500, { message: 'down' }), ok({ rows: [{ id: 1 }], total: 1 }), ok({ rows: [], total: 0 })] })
    await panel.eventLog.loadEventLog(1)
    expect(last(notices())).toEqual(['error', 'Load failed', 'down'])
    await panel.eventLog.loadEventLog(1)
    expect(panel.eventLog.canClear.value).toBe(true)
    panel.eventLog.clearEventLog()
    runOnlineConfirm()
    await settle()
    expect(panel.fake.argsOf('clearEventLogs')).toEqual([[1]])
    expect(last(notices())).toEqual(['success', 'Success', 'Event log cleared.'])
    expect(last(panel.fake.argsOf('getEventLogs'))).toEqual([1, 1, 20])
  })
})
