import { beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { serviceError } from '../../testing/fakeServices'
import { HELPER, PARENT, root, WATCH } from '../testing/fakeRootServices'
import type { RootAccount } from '../rootTypes'
import { actionLabel, eventLogPageOf } from './eventLog'
import { familyChangeRefusal, rootLimitDisplay, type FamilyChange } from './family'
import { broadcastCounter, broadcastRefusal, liveDuration, toLiveUserRow } from './liveUsers'
import { hasBlockFlag, rootLoginFailureText } from './login'
import { mergeRootBans, toRootBanRow } from './rootBans'

beforeEach(() => {
  i18n.global.locale.value = 'en'
})

describe('sign-in refusals', () => {
  it.each<[string, unknown, string]>([
    ['blocked', serviceError({ code: 'LOGIN_BLOCKED', message: 'x' }, 403), 'Login to this account is blocked. Contact the room owner.'],
    ['two panels', serviceError({ code: 'MULTIPLE_MATCHES' }, 409), 'Your name + password matches more than one control panel.'],
    ['another device', serviceError({ code: 'DEVICE_MISMATCH' }, 403), 'This name is locked to a different device.'],
    ['session elsewhere', serviceError({ code: 'ACTIVE_SESSION' }, 409), 'Another login session is currently active. Try again shortly.'],
    ['no device id', serviceError({ code: 'FINGERPRINT_REQUIRED' }, 400), 'Device identification failed. Please try again.'],
    ['no panel', serviceError({ code: 'NO_CONTROL_PANEL' }, 403), 'Your account does not have control panel access.'],
    ['401 whatever the code', serviceError({ code: 'WHATEVER' }, 401), 'Invalid root name or password.'],
    ['403 with the service sentence', serviceError({ code: 'ROOT_EXPIRED', message: 'This root account has expired.' }, 403), 'This root account has expired.'],
    ['403 without one', serviceError({}, 403), 'Access denied. Your account may be locked or expired.'],
    ['any other status', serviceError({ code: 'TOO_MANY_ATTEMPTS', message: 'Too many' }, 429), 'Could not connect to the server. Please try again.'],
    ['no answer at all', new Error('Network Error'), 'Could not connect to the server. Please try again.'],
  ])('%s', (_, error, text) => {
    expect(rootLoginFailureText(error).startsWith(text)).toBe(true)
  })

  it('the codes are worded in Arabic too', () => {
    i18n.global.locale.value = 'ar'
    expect(rootLoginFailureText(serviceError({ code: 'DEVICE_MISMATCH' }, 403))).toBe('هذا الاسم مقفل على جهاز آخر.')
  })

  it.each<[unknown, boolean]>([
    [{ blockLogin: true }, true],
    [{ block_login: 1 }, true],
    [{ block_login: true }, true],
    [{ blockLogin: false, block_login: 0 }, false],
    [{ block_login: '1' }, false],
    [null, false],
  ])('block flag of %j is %s', (record, blocked) => {
    expect(hasBlockFlag(record as RootAccount)).toBe(blocked)
  })
})

describe('the family', () => {
  it.each<[RootAccount | null, number, string]>([
    [PARENT, 2, '(2/3)'],
    [PARENT, 3, '(3/3)'],
    [root(1, 'p', { rootsLimit: 0 }), 2, ''],
    [root(1, 'p', { rootsLimit: -1 }), 2, ''],
    [null, 2, ''],
  ])('the limit of %j with %i children reads "%s"', (parent, children, text) => {
    expect(rootLimitDisplay(parent, children)).toBe(text)
  })

  const asked: string[] = []
  const context = (storedId: string | null, viewer: RootAccount | Error, profile: RootAccount | null = null, target?: RootAccount | Error) => ({
    storedId,
    profile,
    fetchViewer: async () => {
      asked.push('viewer')
      if (viewer instanceof Error) throw viewer
      return viewer
    },
    fetchRoot: async () => {
      asked.push('target')
      if (!target || target instanceof Error) throw target ?? new Error('none')
      return target
    },
  })
  const otherFamilyChild = root(9, 'elsewhere', { parentId: 6 })

  it.each<[string, FamilyChange, RootAccount, ReturnType<typeof context>, string | null, string[]]>([
    ['nobody signed in', 'edit', WATCH, context(null, PARENT), 'Error: Not logged in properly', []],
    ['the stored root itself', 'delete', HELPER, context('2', HELPER), 'Root accounts cannot delete themselves', []],
    ['a parent row', 'edit', PARENT, context('2', HELPER), 'You cannot edit a parent root account', []],
    ['the profile itself', 'delete', WATCH, context('2', HELPER, WATCH), 'You cannot delete your own account', []],
    ['a viewer that cannot be read', 'edit', WATCH, context('2', new Error('down')), 'Error verifying permissions', ['viewer']],
    ['a child without rights', 'delete', HELPER, context('3', WATCH), "You don't have permission to delete root accounts", ['viewer']],
    ['a parent may', 'edit', WATCH, context('1', PARENT), null, ['viewer']],
    ['a child with rights, same parent', 'edit', WATCH, context('2', HELPER, null, WATCH), null, ['viewer', 'target']],
    ['a child with rights, other parent', 'edit', otherFamilyChild, context('2', HELPER, null, otherFamilyChild), 'You can only edit accounts under the same parent', ['viewer', 'target']],
    ['a target that cannot be read', 'delete', WATCH, context('2', HELPER, null, new Error('gone')), 'Error verifying account information', ['viewer', 'target']],
  ])('%s', async (_, change, row, ctx, refusal, reads) => {
    asked.length = 0
    expect(await familyChangeRefusal(change, row, ctx)).toBe(refusal)
    expect(asked).toEqual(reads)
  })
})

describe('the event log', () => {
  it('reads a page defensively', () => {
    expect(eventLogPageOf({ rows: [{ id: 1 }], total: 41, page: 2, pageSize: 20 }, 2, 20)).toMatchObject({ page: 2, totalPages: 3 })
    expect(eventLogPageOf({ rows: undefined, total: undefined }, 4, 20)).toEqual({ rows: [], total: 0, page: 4, pageSize: 20, totalPages: 1 })
    expect(eventLogPageOf(null, 1, 20).totalPages).toBe(1)
  })

  it.each<[unknown, string]>([
    ['add_root', 'Added a root'],
    ['UNBAN_USER', 'Unbanned a user'],
    ['room_settings', 'room_settings'],
    ['', '—'],
    [null, '—'],
  ])('action %j reads "%s"', (action, label) => {
    expect(actionLabel(action)).toBe(label)
  })
})

describe('the live room', () => {
  const now = Date.parse('2030-01-01T12:00:00Z')
  it.each<[unknown, string]>([
    [now - 30_000, '<1m'],
    [now - 59_999, '<1m'],
    [now - 60_000, '1m'],
    [now - 59 * 60_000, '59m'],
    [now - 90 * 60_000, '1h 30m'],
    [now - 25 * 3_600_000, '25h 0m'],
    [new Date(now - 90 * 60_000).toISOString(), '1h 30m'],
    [now + 60_000, '—'],
    [null, '—'],
    ['not a date', '—'],
  ])('joined at %j shows %s', (joinedAt, text) => {
    expect(liveDuration(joinedAt, now)).toBe(text)
  })

  it('names the types in English and the country in the language', () => {
    const row = (type: string, location = 'SY', language = 'en') =>
      toLiveUserRow({ clientId: 'c1', username: 'Hiba', type, ip: '', location, joinedAt: now }, now, language)
    expect(['mastergirl', 'superadmin', 'registered', ''].map((t) => row(t).type)).toEqual(['Master Girl', 'Super Admin', 'User', 'User'])
    expect([row('admin').country, row('admin', 'SY', 'ar').country, row('admin', '').country, row('admin', 'Local').country]).toEqual([
      'Syria',
      'سوريا',
      '—',
      'Local',
    ])
    expect(row('admin').ipAddress).toBe('—')
  })

  it.each<[string, string, number, ReturnType<typeof broadcastRefusal>]>([
    ['nothing', '', 3, 'empty'],
    ['spaces only', '    \n ', 3, 'empty'],
    ['501 characters', 'x'.repeat(501), 3, 'tooLong'],
    ['500 characters between spaces', `  ${'x'.repeat(500)}  `, 3, null],
    ['a text to nobody', 'hello', 0, 'noUsers'],
  ])('%s to %i users: %s', (_, content, users, refusal) => {
    expect(broadcastRefusal(content, users)).toBe(refusal)
  })

  it.each<[number, string, boolean]>([
    [0, '0 / 500', false],
    [474, '474 / 500', false],
    [475, '475 / 500', true],
    [500, '500 / 500', true],
  ])('a message of %i characters counts "%s", warning %s', (n, text, warning) => {
    expect(broadcastCounter('x'.repeat(n))).toEqual({ text, warning })
  })

  it('joins the root bans once by id, addresses first, newest first', () => {
    const ban = (id: number, scope: string, daysAgo: number | null, extra = {}) => ({
      id,
      banScope: scope,
      targetUsername: `u${id}`,
      createdAt: daysAgo === null ? 'not a date' : new Date(now - daysAgo * 86_400_000).toISOString(),
      ...extra,
    })
    const merged = mergeRootBans(
      [ban(4, 'ip', 5), ban(7, 'both', 1, { targetIp: '10.0.0.7' })],
      [ban(7, 'both', 1, { targetIp: 'device copy' }), ban(5, 'device', 4), ban(8, 'device', 0.5), ban(9, 'device', null)],
    )
    expect(merged.map((b) => b.id)).toEqual([8, 7, 5, 4, 9])
    expect(merged[1].targetIp).toBe('10.0.0.7')
  })

  it('shows a device ban by the first 16 characters of its id', () => {
    const device = toRootBanRow({ id: 5, banScope: 'device', targetFingerprint: 'fp-ghost-000000000005', targetIp: '10.9.0.5', createdAt: '', expiresAt: null }, now)
    const both = toRootBanRow({ id: 6, banScope: 'both', targetIp: '10.9.0.6', actorUsername: 'dn_root', createdAt: 'soon', expiresAt: new Date(now - 1).toISOString() }, now)
    expect([device.address, device.type, device.date, device.remain, device.username]).toEqual(['fp-ghost-0000000', 'Device', '—', 'Forever', '—'])
    expect([both.address, both.type, both.date, both.remain, both.bannedBy]).toEqual(['10.9.0.6', 'IP + Device', 'soon', 'Expired', 'dn_root'])
  })
})

