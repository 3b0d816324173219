import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { onlineConfirm, runOnlineConfirm, closeOnlineConfirm } from '../../shared/onlineConfirm'
import { last, queuedNotices as notices, resetAccountWorld, settle } from '../../testing/fakeCustomerServices'
import { ok, refused, type Reply } from '../../testing/fakeServices'
import { HELPER, PARENT, root, rootPanelFixture, rootsById, WATCH } from '../testing/fakeRootServices'

beforeEach(() => resetAccountWorld())
afterEach(() => {
  closeOnlineConfirm()
  i18n.global.locale.value = 'ar'
})

async function signedInAs(who: typeof PARENT, script: Parameters<typeof rootPanelFixture>[0] = {}) {
  const panel = rootPanelFixture({ login: ok({ success: true, root: who, sessionToken: 't' }), getRootById: rootsById(), ...script })
  await panel.signIn(who.name, 'pw')
  await settle()
  return panel
}

describe('the family list', () => {
  it('a root that is neither parent nor child is listed alone, without a limit', async () => {
    const loner = root(9, 'cairo_root', { isParent: false, parentId: null })
    const panel = await signedInAs(loner, { getRootById: ok(loner) })
    expect(panel.family.rootAccounts.value.map((r) => r.name)).toEqual(['cairo_root'])
    expect([panel.family.rootLimitDisplay.value, panel.family.canAddRoot.value]).toEqual(['', true])
  })

  it('a parent whose children cannot be read is listed alone', async () => {
    const panel = await signedInAs(PARENT, { getChildRoots: 'network', getRootsByRoom: 'network' })
    expect(panel.family.rootAccounts.value.map((r) => r.name)).toEqual(['dn_root'])
  })

  it('the own row and parent rows are locked, a child without rights gets no Add', async () => {
    const panel = await signedInAs(WATCH)
    const locks = panel.family.rootAccounts.value.map((r) => [r.name, panel.family.lockOf(r)])
    expect(locks).toEqual([
      ['dn_root', 'parent'],
      ['dn_helper', null],
      ['dn_watch', 'self'],
    ])
    expect(panel.family.canAddRoot.value).toBe(false)
  })
})

describe('adding a root', () => {
  it.each<[string, typeof PARENT, Reply, string | null]>([
    ['a parent under its limit opens the form', PARENT, ok({ childCount: 2 }), null],
    ['a child with rights opens it for its parent', HELPER, ok({ childCount: 2 }), null],
    ['at the limit an information is shown instead', PARENT, ok({ childCount: 3 }), 'limit'],
    ['a failed count', PARENT, 'network', 'Error checking child account limits.'],
  ])('%s', async (_, who, count, outcome) => {
    const panel = await signedInAs(who, { getChildCount: count })
    await panel.family.openAddRoot()
    expect(panel.fake.argsOf('getChildCount')).toEqual([[1]])
    if (outcome === null) {
      expect(panel.family.showRootModal.value).toBe(true)
      expect(panel.family.rootAccountForm.value).toEqual({ id: null, name: '', password: '', locked: false, controlPanel: false, parentId: 1 })
    } else if (outcome === 'limit') {
      expect(panel.family.showRootModal.value).toBe(false)
      expect([onlineConfirm.show, onlineConfirm.infoOnly, onlineConfirm.title, onlineConfirm.message]).toEqual([
        true,
        true,
        'Maximum limit reached',
        'Maximum root limit reached (3)',
      ])
    } else {
      expect(notices()).toEqual([['error', 'Error', outcome]])
    }
  })

  it('the save checks run in order and the new child is created in the acting root\'s name', async () => {
    const panel = await signedInAs(HELPER)
    await panel.family.openAddRoot()
    const form = panel.family.rootAccountForm.value
    await panel.family.saveRoot()
    form.name = ' Salma '
    await panel.family.saveRoot()
    form.password = 'salma-1'
    form.controlPanel = true
    panel.fake.script('createRoot', refused('NAME_TAKEN', { message: 'A root account with this name already exists in this family.' }, 409))
    await panel.family.saveRoot()
    expect(notices().map((n) => n[2])).toEqual([
      'Please enter a username',
      'Please enter a password',
      'Error creating root account: \u2068A root account with this name already exists in this family.\u2069',
    ])
    expect(panel.family.showRootModal.value).toBe(true)
    panel.fake.script('createRoot', ok({ success: true }))
    await panel.family.saveRoot()
    expect(last(panel.fake.argsOf('createRoot'))).toEqual([
      { name: 'Salma', password: 'salma-1', room: 'Damascus Nights', locked: false, controlPanel: true, isParent: false, parentId: 1, actorRootId: 2, ownerName: 'dn_helper' },
    ])
    expect(panel.family.showRootModal.value).toBe(false)
  })
})

describe('editing and deleting', () => {
  it('editing sends an empty password when none was typed; a child may not save itself', async () => {
    const panel = await signedInAs(PARENT)
    await panel.family.editRoot(WATCH)
    expect(panel.family.rootAccountForm.value).toMatchObject({ id: 3, name: 'dn_watch', password: '' })
    await panel.family.saveRoot()
    expect(panel.fake.argsOf('updateRoot')).toEqual([
      [3, { id: 3, name: 'dn_watch', password: '', locked: false, controlPanel: false, room: 'Damascus Nights', requestorId: '1', actorRootId: 1, ownerName: 'dn_root' }],
    ])

    const helper = await signedInAs(HELPER)
    helper.family.rootAccountForm.value = { id: 2, name: 'dn_helper', password: '', locked: false, controlPanel: true, parentId: 1 }
    helper.family.isEditMode.value = true
    await helper.family.saveRoot()
    expect(last(notices())?.[2]).toBe('Child accounts cannot modify themselves')
    expect(helper.fake.argsOf('updateRoot')).toEqual([])
  })

  it('deleting asks first, then deletes as the stored root and reloads the family', async () => {
    const panel = await signedInAs(PARENT)
    await panel.family.deleteRoot(PARENT)
    expect(last(notices())?.[2]).toBe('Root accounts cannot delete themselves')
    await panel.family.deleteRoot(WATCH)
    expect([onlineConfirm.title, onlineConfirm.message]).toEqual(['Confirm', 'Are you sure you want to delete this root account?'])
    const loadsBefore = panel.fake.argsOf('getChildRoots').length
    runOnlineConfirm()
    await settle()
    expect(panel.fake.argsOf('deleteRoot')).toEqual([[3, false, '1', true]])
    expect(panel.fake.argsOf('getChildRoots').length).toBe(loadsBefore + 1)
  })
})
