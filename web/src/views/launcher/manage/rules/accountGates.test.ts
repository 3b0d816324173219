import { describe, expect, it } from 'vitest'
import { viewerOf } from '../testing/fakeHost'
import { canManageAccount, canModifyPermission, canOpenAccountsTab, firstManageableType } from './accountGates'

const admin = viewerOf('admin', { manageMembers: true, kickout: true, muteUsers: true })
const superadmin = viewerOf('superadmin', { manageAdmins: true, manageMembers: true, logs: true })
const master = viewerOf('master', { manageMasters: true })
const owner = viewerOf('owner')

describe('who may manage which accounts in the room window', () => {
  it.each([
    [owner, true],
    [viewerOf('root'), true],
    [viewerOf('superadmin', { manageMasterGirls: true }), true],
    [viewerOf('master', { kickout: true }), false],
  ])('%o opens the accounts tab: %s', (viewer, open) => {
    expect(canOpenAccountsTab(viewer)).toBe(open)
  })

  it.each([
    [admin, 'member', true],
    [admin, 'admin', false],
    [superadmin, 'admin', true],
    [superadmin, 'superadmin', false],
    [superadmin, 'master', false],
    [master, 'mastergirl', false],
    [master, 'master', true],
    [owner, 'master', true],
    [owner, 'anything', true],
    [master, 'vip', false],
  ])('%o manages %s: %s', (viewer, type, allowed) => {
    expect(canManageAccount(viewer, type)).toBe(allowed)
  })

  it('starts a new account as the first type the viewer may manage', () => {
    expect(firstManageableType(superadmin)).toBe('member')
    expect(firstManageableType(viewerOf('superadmin', { manageAdmins: true }))).toBe('admin')
    expect(firstManageableType(viewerOf('member'))).toBe('member')
  })

  it.each([
    ['an admin with manageMembers ticks what it holds, for a member', admin, 'kickout', 'member', true],
    ['… not what it lacks', admin, 'unban', 'member', false],
    ['… nothing for an admin', admin, 'kickout', 'admin', false],
    ['a super admin ticks anything for an admin', superadmin, 'blockMachine', 'admin', true],
    ['a super admin grants what it holds to a member', superadmin, 'logs', 'member', true],
    ['… but not what it lacks', superadmin, 'kickout', 'member', false],
    ['… nothing to a master', viewerOf('superadmin', { manageMasters: true, logs: true }), 'logs', 'master', false],
    ['a viewer lacking the type’s manage key', viewerOf('superadmin', { logs: true }), 'logs', 'member', false],
    ['a master', master, 'roomSettings', 'master', true],
    ['a master girl', viewerOf('mastergirl'), 'roomSettings', 'admin', true],
    ['the owner', owner, 'controlPanel', 'superadmin', true],
  ] as const)('%s', (_name, viewer, key, formType, allowed) => {
    expect(canModifyPermission(viewer, key, formType)).toBe(allowed)
  })
})
