import { describe, expect, it } from 'vitest'
import { last } from '../testing/fakeHost'
import {
  defaultPermissions,
  formatPermissionName,
  isAccountPermissionOn,
  isPermissionDisabled,
  permissionLabelKey,
  PERMISSION_BADGES,
  type RoomAccount,
} from './permissions'

const granted = (type: string) =>
  Object.entries(defaultPermissions(type))
    .filter(([, on]) => on)
    .map(([key]) => key)
    .sort()

describe('permissions by account type', () => {
  it('grants each type its defaults', () => {
    expect(granted('member')).toEqual([])
    expect(granted('admin')).toEqual(['blockMachine', 'broadcast', 'clearText', 'kickout', 'muteUsers', 'sortMicList'])
    expect(granted('superadmin')).toEqual(
      ['blockMachine', 'broadcast', 'clearText', 'controlPanel', 'kickout', 'logs', 'manageAccounts', 'manageAdmins', 'manageMembers', 'muteUsers', 'sortMicList', 'unban'].sort(),
    )
    expect(granted('master')).toHaveLength(16)
    expect(granted('MasterGirl')).toHaveLength(16)
  })

  it.each([
    ['', 'kickout', true],
    ['member', 'kickout', true],
    ['admin', 'kickout', false],
    ['admin', 'unban', true],
    ['superadmin', 'unban', false],
    ['superadmin', 'roomSettings', true],
    ['superadmin', 'manageMasterGirls', true],
    ['master', 'manageMasters', false],
    ['someday', 'roomSettings', false],
  ] as const)('a %j account: %s disabled = %s', (type, key, disabled) => {
    expect(isPermissionDisabled(key, type)).toBe(disabled)
  })

  it('lists fifteen badges, the last the master girls', () => {
    expect(PERMISSION_BADGES).toHaveLength(15)
    expect(last(PERMISSION_BADGES)).toMatchObject({ key: 'manageMasterGirls', icon: '/img/perm/masterGirl.png', theme: 'pink' })
  })

  it.each([
    ['launcher', 'logs', 'chat.room.perm.log'],
    ['launcher', 'clearText', 'chat.room.perm.clearText'],
    ['room', 'clearText', 'chat.room.perm.clearTextUsers'],
    ['room', 'unban', 'chat.room.perm.unbanUser'],
    ['room', 'sortMicList', 'chat.room.perm.sortMicList'],
  ] as const)('%s labels %s by %s', (kind, key, expected) => {
    expect(permissionLabelKey(kind, key)).toBe(expected)
  })

  it('words a key the catalogue cannot name', () => {
    expect(formatPermissionName('sortMicList')).toBe('Sort Mic List')
  })
})

describe('reading a badge off an account', () => {
  const legacy: RoomAccount = { id: 1, username: 'Tamer', type: 'admin', kickout: true, clearText: false, manageMasters: true }
  const modern: RoomAccount = { id: 2, username: 'Karim', type: 'master', permissions: { kickout: false, manageMasters: true }, kickout: true }
  const girls: RoomAccount = { id: 3, username: 'Nour', type: 'mastergirl', permissions: { manageMasters: false, manageMasterGirls: true } }

  it.each([
    ['launcher', legacy, 'kickout', true],
    ['launcher', legacy, 'clearText', false],
    ['room', legacy, 'kickout', true],
    ['launcher', modern, 'kickout', false],
    ['launcher', legacy, 'manageMasterGirls', true],
    ['room', modern, 'manageMasterGirls', true],
    ['launcher', girls, 'manageMasterGirls', true],
    ['room', girls, 'manageMasterGirls', false],
  ] as const)('%s: %o %s = %s', (kind, account, key, on) => {
    expect(isAccountPermissionOn(kind, account, key)).toBe(on)
  })
})
