import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { i18n } from '@/shell/locale'
import { last, queuedNotices as notices, resetAccountWorld, settle } from '../../testing/fakeCustomerServices'
import { ok, pending, refused, status, type Reply } from '../../testing/fakeServices'
import { HELPER, PARENT, rootPanelFixture, rootsById } from '../testing/fakeRootServices'
import { HEARTBEAT_MS, SIGN_OUT_AFTER_PASSWORD_CHANGE_MS } from './rootSession'

beforeEach(() => {
  resetAccountWorld()
  vi.useFakeTimers()
})
afterEach(() => {
  vi.useRealTimers()
  i18n.global.locale.value = 'ar'
})

const stored = () => ({ ...localStorage })

describe('signing in', () => {
  it('runs the success sequence: token, heartbeat, remembered login, storage, room, family, home', async () => {
    const panel = rootPanelFixture()
    panel.session.activeRootTab.value = 'log-history'
    await panel.signIn('dn_root', 'root-1234', true)
    await settle()
    expect(panel.fake.argsOf('login')).toEqual([[{ name: 'dn_root', password: 'root-1234', deviceFingerprint: 'fp-test-device-0001' }]])
    expect(stored()).toEqual({
      rootSessionToken: 'rs_session_1',
      rootRememberMe: '1',
      rootLoggedIn: 'true',
      rootUsername: 'dn_root',
      rootId: '1',
    })
    expect(panel.store.read('rootSavedLogins')).toEqual([{ name: 'dn_root', password: 'root-1234' }])
    expect(panel.fake.argsOf('heartbeat')).toEqual([[1, 'rs_session_1']])
    expect(panel.fake.argsOf('getRoomByName')).toEqual([['Damascus Nights']])
    expect(panel.session.currentRoom.value).toMatchObject({ id: 1, owner: 'Abu Fares' })
    expect(panel.family.rootLimitDisplay.value).toBe('(2/3)')
    expect(panel.family.rootAccounts.value.map((r) => r.name)).toEqual(['dn_root', 'dn_helper', 'dn_watch'])
    expect(panel.session.activeRootTab.value).toBe('home')
    // Remembered, so the password stays in the form; it never reaches local storage.
    expect(panel.session.rootPassword.value).toBe('root-1234')
    expect(JSON.stringify(stored())).not.toContain('root-1234')
  })

  it('without remember-me forgets the name in the vault and empties the password field', async () => {
    localStorage.setItem('rootRememberMe', '1')
    const panel = rootPanelFixture({}, { vault: { rootSavedLogins: [{ name: 'dn_root', password: 'old' }, { name: 'x', password: 'y' }] } })
    await panel.signIn('dn_root', 'root-1234', false)
    await settle()
    expect(localStorage.getItem('rootRememberMe')).toBeNull()
    expect(panel.store.read('rootSavedLogins')).toEqual([{ name: 'x', password: 'y' }])
    expect(panel.session.rootPassword.value).toBe('')
  })

  it('a parent without a room of its own takes the room last chosen in the lobby', async () => {
    const panel = rootPanelFixture({ login: ok({ success: true, root: { ...PARENT, room: '' }, sessionToken: 't' }) }, { lobbyRoom: 'Jasmine Lounge' })
    await panel.signIn()
    expect(panel.fake.argsOf('getRoomByName')).toEqual([['Jasmine Lounge']])
  })

  it.each<[string, Reply, string]>([
    ['an answer without success', ok({ success: false, code: 'INVALID_CREDENTIALS' }), 'Invalid root name or password.'],
    ['a device lock', refused('DEVICE_MISMATCH', {}, 403), 'This name is locked to a different device.'],
    ['a refusal by status', status(401), 'Invalid root name or password.'],
  ])('%s keeps the form with its error line', async (_, reply, error) => {
    const panel = rootPanelFixture({ login: reply })
    await panel.signIn()
    expect([panel.session.rootLoggedIn.value, panel.session.rootLoginError.value]).toEqual([false, error])
    expect(stored()).toEqual({})
    panel.session.rootUsername.value = '   '
    await panel.session.handleRootLogin()
    expect(panel.session.rootLoginError.value).toBe('Please enter both username and password')
    expect(panel.fake.argsOf('login')).toHaveLength(1)
  })

  it('a second submit while the first runs is ignored', async () => {
    const answer = pending()
    const panel = rootPanelFixture({ login: answer.reply })
    panel.session.rootUsername.value = 'dn_root'
    panel.session.rootPassword.value = 'root-1234'
    const first = panel.session.handleRootLogin()
    await panel.session.handleRootLogin()
    answer.resolve({ success: true, root: PARENT, sessionToken: 't' })
    await first
    expect(panel.fake.argsOf('login')).toHaveLength(1)
  })
})

describe('the heartbeat', () => {
  it('beats at once and every 20 s, never while the last beat is unanswered', async () => {
    const slow = pending()
    const panel = rootPanelFixture({ heartbeat: [ok({ alive: true }), slow.reply, ok({ alive: true })] })
    await panel.signIn()
    expect(panel.fake.argsOf('heartbeat')).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(HEARTBEAT_MS - 1)
    expect(panel.fake.argsOf('heartbeat')).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(panel.fake.argsOf('heartbeat')).toHaveLength(2)
    await vi.advanceTimersByTimeAsync(2 * HEARTBEAT_MS)
    expect(panel.fake.argsOf('heartbeat')).toHaveLength(2)
    slow.resolve({ alive: true })
    await vi.advanceTimersByTimeAsync(HEARTBEAT_MS)
    expect(panel.fake.argsOf('heartbeat')).toHaveLength(3)
  })

  it('only "alive: false" ends the session; failures are ignored', async () => {
    const panel = rootPanelFixture({ heartbeat: [ok({ alive: true }), 'network', status(500), ok({}), ok({ alive: false })] })
    await panel.signIn('dn_root', 'root-1234', true)
    await vi.advanceTimersByTimeAsync(3 * HEARTBEAT_MS)
    expect(panel.session.rootLoggedIn.value).toBe(true)
    await vi.advanceTimersByTimeAsync(HEARTBEAT_MS)
    expect(panel.session.rootLoggedIn.value).toBe(false)
    // Signed out: the service is told, the token and the signed-in flag go, the name, id and remember stay.
    expect(panel.fake.argsOf('logoutSession')).toEqual([['1', 'rs_session_1']])
    expect(stored()).toEqual({ rootRememberMe: '1', rootUsername: 'dn_root', rootId: '1' })
    expect(panel.session.rootPassword.value).toBe('')
    expect([panel.family.rootAccounts.value, panel.session.currentRootProfile.value, panel.session.currentRoom.value.id]).toEqual([[], null, undefined])
    await vi.advanceTimersByTimeAsync(5 * HEARTBEAT_MS)
    expect(panel.fake.argsOf('heartbeat')).toHaveLength(5)
  })

  it('a restart signed in resumes with the stored token; without one it shows the panel but does not beat', async () => {
    localStorage.setItem('rootLoggedIn', 'true')
    localStorage.setItem('rootUsername', 'dn_helper')
    localStorage.setItem('rootId', '2')
    const withoutToken = rootPanelFixture({ getRootById: rootsById() })
    withoutToken.session.restoreRootSession()
    await vi.advanceTimersByTimeAsync(HEARTBEAT_MS * 2)
    expect([withoutToken.session.rootLoggedIn.value, withoutToken.session.rootUsername.value]).toEqual([true, 'dn_helper'])
    expect(withoutToken.fake.argsOf('heartbeat')).toEqual([])
    // A child: the family is its siblings, then the parent's room replaces the list with the room's roots.
    expect(withoutToken.fake.called()).toEqual(['getRootById', 'getRootById', 'getSiblingRoots', 'getParentRoot', 'getRoomByName', 'getRoomLiveUsers', 'getRootsByRoom'])
    expect(withoutToken.family.rootLimitDisplay.value).toBe('(2/3)')

    localStorage.setItem('rootSessionToken', 'rs_kept')
    const withToken = rootPanelFixture({ getRootById: rootsById() })
    withToken.session.restoreRootSession()
    await settle()
    expect(withToken.fake.argsOf('heartbeat')).toEqual([['2', 'rs_kept']])
  })
})

describe('the block check of a tab switch', () => {
  it.each<[string, Record<number, Partial<typeof HELPER>>, boolean]>([
    ['its own blockLogin', { 2: { blockLogin: true } }, true],
    ['its own block_login of 1', { 2: { block_login: 1 } }, true],
    ['its parent blocked', { 1: { blockLogin: true } }, true],
    ['its parent with block_login true', { 1: { block_login: true } }, true],
    ['nothing blocked', {}, false],
  ])('a child with %s', async (_, overrides, blocked) => {
    const panel = rootPanelFixture({ login: ok({ success: true, root: HELPER, sessionToken: 't' }), getRootById: rootsById() })
    await panel.signIn('dn_helper', 'helper-1234')
    await settle()
    panel.fake.script('getRootById', rootsById(overrides) as Reply)
    panel.session.setActiveRootTab('change-password')
    // The tab shows at once; the check answers afterwards.
    expect(panel.session.activeRootTab.value).toBe('change-password')
    await settle()
    expect(panel.session.rootLoggedIn.value).toBe(!blocked)
    expect(notices()).toEqual(blocked ? [['error', 'Error', 'Login to this account is blocked. Contact the room owner.']] : [])
  })

  it('a failed check changes nothing', async () => {
    const panel = rootPanelFixture()
    await panel.signIn()
    await settle()
    panel.fake.script('getRootById', 'network')
    panel.session.setActiveRootTab('home')
    await settle()
    expect(panel.session.rootLoggedIn.value).toBe(true)
  })
})

describe('tabs, the home count and the password', () => {
  it('home refreshes the count; lobby occupancy of this room sets it, of another not', async () => {
    const panel = rootPanelFixture({ getRoomLiveUsers: ok({ data: [{ clientId: 'a' }, { clientId: 'b' }] }) })
    await panel.signIn()
    await settle()
    expect(panel.session.currentRoom.value.onlineUsers).toBe(2)
    panel.session.applyOccupancy({ roomId: '1', userCount: 9 })
    panel.session.applyOccupancy({ roomId: 2, userCount: 40 })
    panel.session.applyOccupancy({ roomId: 1 })
    expect(panel.session.currentRoom.value.onlineUsers).toBe(9)
    panel.session.setActiveRootTab('home')
    await settle()
    expect(panel.session.currentRoom.value.onlineUsers).toBe(2)
    panel.session.setActiveRootTab('manage-room')
    panel.session.setActiveRootTab('manage-room')
    expect(panel.session.manageRoomEntry.value).toBe(2)
  })

  it.each<[string, [string, string, string], Reply | null, string]>([
    ['no current password', ['', 'n', 'n'], null, 'Please enter your current password'],
    ['no new password', ['c', '', ''], null, 'Please enter a new password'],
    ['a confirmation that differs', ['c', 'n', 'm'], null, 'New passwords do not match'],
    ['a refusal in the answer', ['c', 'n', 'n'], ok({ success: false, message: 'Current password is incorrect.' }), 'Current password is incorrect.'],
    ['an answer without success or message', ['c', 'n', 'n'], ok({}), 'Password change failed. Please check your current password.'],
    ['an error body without message', ['c', 'n', 'n'], status(500, { code: 'X' }), 'Password change failed.'],
    ['no answer', ['c', 'n', 'n'], 'network', 'Error changing password. Please try again.'],
  ])('%s', async (_, [current, next, confirm], reply, text) => {
    const panel = rootPanelFixture(reply ? { changePassword: reply } : {})
    await panel.signIn()
    panel.session.currentPassword.value = current
    panel.session.newPassword.value = next
    panel.session.confirmPassword.value = confirm
    await panel.session.handleRootPasswordChange()
    expect(last(notices())?.[2]).toBe(text)
    expect(panel.fake.argsOf('changePassword')).toHaveLength(reply ? 1 : 0)
  })

  it('a changed password signs the root out 1.5 s after the notice', async () => {
    const panel = rootPanelFixture()
    await panel.signIn()
    panel.session.currentPassword.value = 'root-1234'
    panel.session.newPassword.value = 'root-5678'
    panel.session.confirmPassword.value = 'root-5678'
    await panel.session.handleRootPasswordChange()
    expect(panel.fake.argsOf('changePassword')).toEqual([['1', { currentPassword: 'root-1234', newPassword: 'root-5678' }]])
    expect(last(notices())).toEqual(['success', 'Success', 'Password changed successfully. You will be logged out for security reasons.'])
    expect(panel.session.newPassword.value).toBe('')
    await vi.advanceTimersByTimeAsync(SIGN_OUT_AFTER_PASSWORD_CHANGE_MS - 1)
    expect(panel.session.rootLoggedIn.value).toBe(true)
    await vi.advanceTimersByTimeAsync(1)
    expect(panel.session.rootLoggedIn.value).toBe(false)
  })

  it('the remembered login fills an empty form only when remember is set', () => {
    localStorage.setItem('rootRememberMe', '1')
    const panel = rootPanelFixture()
    panel.session.fillFromRemembered([{ name: 'dn_root', password: 'root-1234' }, { name: 'older', password: 'p' }])
    expect([panel.session.rootUsername.value, panel.session.rootPassword.value]).toEqual(['dn_root', 'root-1234'])
    localStorage.clear()
    const unremembered = rootPanelFixture()
    unremembered.session.fillFromRemembered([{ name: 'dn_root', password: 'root-1234' }])
    expect(unremembered.session.rootUsername.value).toBe('')
  })
})

