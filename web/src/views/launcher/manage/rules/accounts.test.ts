import { describe, expect, it } from 'vitest'
import {
  countAccounts,
  filterAccounts,
  initialFilters,
  isAllLimitsReached,
  launcherAccountBody,
  launcherEditForm,
  roomAccountBody,
  roomEditForm,
  roomSaveFailure,
  typeOptions,
  type AccountFilters,
} from './accounts'
import { DEFAULT_ACCOUNT_LIMITS } from './general'
import { defaultPermissions, type RoomAccount } from './permissions'

const account = (id: number, username: string, type: string, extra: Partial<RoomAccount> = {}): RoomAccount => ({ id, username, type, ...extra })
const many = (type: string, n: number, from = 0) => Array.from({ length: n }, (_, i) => account(from + i, `${type}${i}`, type))

describe('accounts against the limits', () => {
  const full = [...many('member', 50), ...many('admin', 5, 100), ...many('superadmin', 3, 200)]

  it('counts master girls with the masters', () => {
    expect(countAccounts([account(1, 'Karim', 'Master'), account(2, 'Nour', 'mastergirl'), account(3, 'X', 'vip')])).toEqual({
      members: 0,
      admins: 0,
      superAdmins: 0,
      masters: 2,
    })
  })

  it.each([
    ['every limit reached (with a master)', [...full, account(300, 'Karim', 'master')], true],
    ['every limit reached (with a master girl)', [...full, account(300, 'Nour', 'mastergirl')], true],
    ['the masters limit still open', full, false],
  ])('%s: Add disabled = %s', (_name, list, reached) => {
    expect(isAllLimitsReached(countAccounts(list), DEFAULT_ACCOUNT_LIMITS)).toBe(reached)
  })

  it('offers no full type when adding, each type when editing', () => {
    const counts = countAccounts([...many('member', 50), account(1000, 'Nour', 'mastergirl')])
    const adding = typeOptions(false, counts, DEFAULT_ACCOUNT_LIMITS)
    expect(adding.filter((o) => o.disabled).map((o) => o.type)).toEqual(['member', 'master', 'mastergirl'])
    expect(adding.every((o) => o.limitReached === o.disabled)).toBe(true)
    expect(typeOptions(true, counts, DEFAULT_ACCOUNT_LIMITS).some((o) => o.disabled || o.limitReached)).toBe(false)
  })

  it('also refuses the types the viewer may not manage, when editing too', () => {
    const options = typeOptions(true, countAccounts([]), DEFAULT_ACCOUNT_LIMITS, (type) => type === 'member')
    expect(options.filter((o) => !o.disabled).map((o) => o.type)).toEqual(['member'])
    expect(options.some((o) => o.limitReached)).toBe(false)
  })
})

describe('the type filters and the search', () => {
  const list = [account(1, 'Rami', 'member'), account(2, 'Hala', 'admin'), account(3, 'Nour', 'mastergirl'), account(4, 'Ghost', 'vip')]
  const none: AccountFilters = { member: false, admin: false, superadmin: false, master: false }
  const names = (kind: 'launcher' | 'room', filters: AccountFilters, search = '') => filterAccounts(kind, list, filters, search).map((a) => a.username)

  it.each([
    ['launcher', 'as it starts', initialFilters('launcher'), '', ['Rami', 'Hala', 'Nour']],
    ['launcher', 'with every box unticked', none, '', []],
    ['launcher', 'with masters ticked', { ...none, master: true }, '', ['Nour']],
    ['room', 'as it starts', initialFilters('room'), '', ['Rami', 'Hala', 'Nour', 'Ghost']],
    ['room', 'with admins ticked', { ...none, admin: true }, '', ['Hala']],
    ['room', 'searching " ha "', none, ' ha ', ['Hala']],
    ['launcher', 'searching "NOUR"', initialFilters('launcher'), 'NOUR', ['Nour']],
  ] as const)('%s %s', (kind, _name, filters, search, expected) => {
    expect(names(kind, filters, search)).toEqual(expected)
  })
})

describe('the account dialog’s forms and bodies', () => {
  it('sends every key from the launcher, off where the type cannot hold it, and no empty password', () => {
    const form = { username: ' Omar ', password: '', type: 'admin' as const, locked: true, permissions: defaultPermissions('superadmin') }
    const body = launcherAccountBody(form, 1, 'dn_root')
    expect(body).toMatchObject({ roomId: 1, username: 'Omar', type: 'admin', locked: true, ownerName: 'dn_root' })
    expect(body).not.toHaveProperty('password')
    const on = Object.entries(body.permissions as Record<string, boolean>).filter(([, v]) => v).map(([k]) => k).sort()
    expect(Object.keys(body.permissions as object)).toHaveLength(16)
    expect(on).toEqual(['blockMachine', 'broadcast', 'clearText', 'kickout', 'muteUsers', 'sortMicList'])
  })

  it('turns the room window’s control panel on with any panel key', () => {
    const permissions = { ...defaultPermissions('member'), adminReports: true }
    const body = roomAccountBody({ username: 'Nour', password: 'pw-1', type: 'mastergirl', locked: false, permissions }, { roomId: 1, ownerName: 'Abu Fares' })
    expect(body).toMatchObject({ controlPanel: true, password: 'pw-1', roomId: 1, ownerName: 'Abu Fares' })
    expect(body.permissions).toMatchObject({ controlPanel: true, adminReports: true, kickout: false })
    expect(roomAccountBody({ username: 'x', password: '', type: 'admin', locked: false, permissions: defaultPermissions('admin') }, { ownerName: 'o' })).not.toHaveProperty('roomId')
  })

  it('fills the launcher’s edit form from the record’s own flags when it has no permission record', () => {
    const form = launcherEditForm(account(7, 'Tamer', 'admin', { kickout: true, unban: true, locked: true, password: 'secret' }))
    expect(form).toMatchObject({ username: 'Tamer', password: '', type: 'admin', locked: true })
    expect(form.permissions.kickout).toBe(true)
    expect(form.permissions.unban).toBe(false) // an admin cannot hold it
  })

  it('fills the room window’s edit form from the answer, with the type’s defaults when it has no permissions', () => {
    expect(roomEditForm(account(1, 'Hala', 'Admin')).permissions).toEqual(defaultPermissions('admin'))
    expect(roomEditForm(account(1, 'Hala', 'admin', { permissions: { unban: true } })).permissions.unban).toBe(true)
    expect(roomEditForm(account(1, 'X', 'nonsense')).type).toBe('member')
  })

  it.each([
    ['MASTER_ADD_FORBIDDEN', 'Only the owner…', '', { title: 'saveFailed', body: { key: 'chat.room.toast.masterAddForbidden' } }],
    [undefined, 'The maximum limit of admins is reached', '', { title: 'cannotCreate', body: { key: 'chat.room.toast.limitReachedBody' } }],
    ['USERNAME_TAKEN', 'This name is taken.', 'Request failed', { title: 'saveFailed', body: { text: 'This name is taken.' } }],
    [undefined, '', 'Network Error', { title: 'saveFailed', body: { text: 'Network Error' } }],
    [undefined, '', '', { title: 'saveFailed', body: { key: 'chat.room.toast.couldNotSave' } }],
  ])('a refused room save %s / %j', (code, message, requestMessage, expected) => {
    expect(roomSaveFailure(code, message, requestMessage)).toEqual(expected)
  })
})
