import { describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import { createManagePanel } from '../panel'
import type { RoomAccount } from '../rules/permissions'
import { deferred, flush, launcherHost, restError, roomHost, viewerOf, last } from '../testing/fakeHost'

const inScope = <T>(make: () => T): T => effectScope().run(make) as T
const seeded: RoomAccount[] = [
  { id: 1, username: 'Rami', type: 'member', permissions: {} },
  { id: 2, username: 'Hala', type: 'admin', permissions: { kickout: true } },
  { id: 3, username: 'Omar', type: 'superadmin', permissions: { unban: true, logs: true, kickout: true } },
]

describe('the account list', () => {
  it('keeps only the latest answer, and the selection while its account is still listed', async () => {
    const slow = deferred<unknown>()
    let call = 0
    const { host } = launcherHost({ answers: { getRoomAccounts: () => (++call === 1 ? slow.promise : seeded) } })
    const { accounts } = createManagePanel(host)
    const older = accounts.loadAccounts()
    await accounts.loadAccounts()
    accounts.selectAccount(seeded[1])
    slow.resolve([{ id: 9, username: 'Stale', type: 'member' }])
    await older
    expect(accounts.accounts.value.map((a) => a.username)).toEqual(['Rami', 'Hala', 'Omar'])
    expect(accounts.selectedAccountId.value).toBe(2)
    expect(accounts.accountsLoading.value).toBe(false)
  })

  it('empties the launcher’s table after a failed load, while the room window keeps what it listed', async () => {
    for (const [make, kept] of [
      [() => launcherHost(), []],
      [() => inScope(() => roomHost()), ['Rami', 'Hala', 'Omar']],
    ] as const) {
      let fail = false
      const h = make()
      h.services.getRoomAccounts.mockImplementation(async () => {
        if (fail) throw new Error('offline')
        return { data: seeded }
      })
      const { accounts } = inScope(() => createManagePanel(h.host))
      await accounts.loadAccounts()
      fail = true
      await accounts.loadAccounts()
      expect(accounts.accounts.value.map((a) => a.username)).toEqual(kept)
      expect(last(h.notices)).toMatchObject({ kind: 'error', title: 'chat.room.toast.loadFailed', message: 'chat.room.toast.loadAccountsFailed' })
    }
  })
})

describe('the account dialog in the launcher', () => {
  it('refuses an empty name before an empty password, then adds in the actor’s name', async () => {
    const { host, services, notices } = launcherHost({ actor: '  ', answers: { getRoomAccounts: seeded } })
    const { accountDialog: d } = createManagePanel(host)
    d.addAccount()
    await d.submitAccountForm()
    d.accountForm.username = 'Salma'
    await d.submitAccountForm()
    expect(notices.map((n) => n.title)).toEqual(['chat.room.toast.missingUsername', 'chat.room.toast.missingPassword'])
    d.accountForm.password = 'pw-12345'
    d.accountForm.type = 'superadmin'
    d.handleAccountTypeChange()
    d.accountForm.type = 'admin'
    d.handleAccountTypeChange()
    await d.submitAccountForm()
    const body = services.createAccount.mock.calls[0][0]
    expect(body).toMatchObject({ roomId: 1, username: 'Salma', password: 'pw-12345', type: 'admin', ownerName: 'Server' })
    expect(Object.entries(body.permissions).filter(([, on]) => on).map(([k]) => k).sort()).toEqual(
      ['blockMachine', 'broadcast', 'clearText', 'kickout', 'muteUsers', 'sortMicList'],
    )
    expect(d.showAccountModal.value).toBe(false)
    expect(services.getRoomAccounts).toHaveBeenCalled()
  })

  it('edits the selected account without its password, and keeps the dialog open when the service refuses', async () => {
    const { host, services, notices } = launcherHost({
      answers: { getRoomAccounts: seeded, updateAccount: () => Promise.reject(restError({ message: 'Name taken.' })) },
    })
    const { accounts, accountDialog: d } = createManagePanel(host)
    await d.editSelectedAccountFromTable()
    expect(notices.pop()?.title).toBe('chat.room.toast.noUserSelected')
    await accounts.loadAccounts()
    accounts.selectAccount(seeded[2])
    await d.editSelectedAccountFromTable()
    expect(d.accountForm).toMatchObject({ username: 'Omar', password: '', type: 'superadmin' })
    await d.submitAccountForm()
    expect(services.updateAccount.mock.calls[0][0]).toBe(3)
    expect(services.updateAccount.mock.calls[0][1]).not.toHaveProperty('password')
    expect(last(notices)).toEqual({ kind: 'error', title: 'chat.room.toast.saveFailed', message: 'Name taken.' })
    expect(d.showAccountModal.value).toBe(true)
  })

  it('deletes after the confirmation, once however often it is confirmed', async () => {
    const removal = deferred<unknown>()
    const { host, services, confirms, notices } = launcherHost({ answers: { getRoomAccounts: seeded, deleteAccount: () => removal.promise } })
    const { accounts } = createManagePanel(host)
    await accounts.loadAccounts()
    accounts.selectAccount(seeded[0])
    accounts.deleteSelectedAccountFromTable()
    expect(confirms[0].title).toBe('Delete Account')
    expect(confirms[0].message).toBe('Are you sure you want to delete account "\u2068Rami\u2069"?')
    confirms[0].onConfirm()
    confirms[0].onConfirm()
    removal.resolve({})
    await flush()
    expect(services.deleteAccount).toHaveBeenCalledTimes(1)
    expect(services.deleteAccount).toHaveBeenCalledWith(1, 'dn_root')
    expect(accounts.selectedAccountId.value).toBeNull()
    expect(last(notices)?.title).toBe('chat.room.toast.accountRemoved')
  })
})

describe('the account dialog in the room window', () => {
  it('refuses a viewer who may not add, and starts a manager’s form on the first type it manages', () => {
    const refused = roomHost({ viewer: viewerOf('admin', { kickout: true }) })
    inScope(() => createManagePanel(refused.host)).accountDialog.addAccount()
    expect(refused.notices).toEqual([{ kind: 'warning', title: 'chat.room.toast.notAllowed', message: 'chat.room.toast.noAddAccountsPerm' }])

    const manager = roomHost({ viewer: viewerOf('superadmin', { manageAdmins: true, kickout: true }) })
    const { accountDialog: d } = inScope(() => createManagePanel(manager.host))
    d.addAccount()
    expect(d.accountForm.type).toBe('admin')
    expect(d.accountForm.permissions.kickout).toBe(true)
    expect(d.typeChoices.value.filter((o) => !o.disabled).map((o) => o.type)).toEqual(['admin'])
    const rows = Object.fromEntries(d.permissionRows.value.map((r) => [r.key, r]))
    expect(rows.blockMachine).toMatchObject({ disabled: false, note: '' })
    expect(rows.unban).toMatchObject({ disabled: true, note: 'chat.room.accountModal.notAvailableFor {"type":"chat.room.accountType.admin"}' })
  })

  it('saves, tells the room, reloads and closes; a limit or rank refusal reads the room window’s own texts', async () => {
    let refusal: unknown = null
    const h = roomHost({
      answers: {
        getRoomAccounts: seeded,
        createAccount: () => (refusal ? Promise.reject(refusal) : {}),
      },
    })
    const { accountDialog: d, accounts } = inScope(() => createManagePanel(h.host))
    for (const [error, title, message] of [
      [restError({ code: 'MASTER_ADD_FORBIDDEN', message: 'no' }), 'chat.room.toast.saveFailed', 'chat.room.toast.masterAddForbidden'],
      [restError({ code: 'LIMIT', message: 'The maximum limit of masters is reached' }), 'chat.room.toast.cannotCreate', 'chat.room.toast.limitReachedBody'],
    ] as const) {
      refusal = error
      d.addAccount()
      Object.assign(d.accountForm, { username: 'Layal', password: 'pw-1' })
      await d.submitAccountForm()
      expect(last(h.notices)).toEqual({ kind: 'error', title, message })
    }
    refusal = null
    d.accountForm.type = 'mastergirl'
    d.handleAccountTypeChange()
    await d.submitAccountForm()
    expect(last(h.services.createAccount.mock.calls)?.[0]).toMatchObject({ roomId: 1, ownerName: 'Abu Fares', controlPanel: true, type: 'mastergirl' })
    expect(h.store.accountNotices).toEqual([{ username: 'Layal', action: 'added', newType: 'mastergirl' }])
    expect(accounts.accounts.value).toHaveLength(3)
    expect(d.showAccountModal.value).toBe(false)
    expect(h.notices).toHaveLength(2)
  })

  it('loads an account afresh before editing it, and says so when it cannot', async () => {
    let fail = false
    const h = roomHost({
      answers: {
        getRoomAccounts: seeded,
        getAccountById: () => (fail ? Promise.reject(new Error('gone')) : { id: 2, username: 'Hala', type: 'admin', locked: true, permissions: null }),
      },
    })
    const { accountDialog: d, accounts } = inScope(() => createManagePanel(h.host))
    await accounts.loadAccounts()
    accounts.selectAccount(seeded[1])
    await d.editSelectedAccountFromTable()
    expect(d.accountForm).toMatchObject({ username: 'Hala', locked: true, type: 'admin' })
    expect(d.accountForm.permissions.muteUsers).toBe(true)
    await d.submitAccountForm()
    expect(h.services.updateAccount.mock.calls[0][1]).not.toHaveProperty('roomId')
    expect(last(h.store.accountNotices)).toEqual({ username: 'Hala', action: 'updated', newType: 'admin' })
    fail = true
    await d.editSelectedAccountFromTable()
    expect(last(h.notices)).toMatchObject({ title: 'chat.room.toast.loadFailed', message: 'chat.room.toast.loadAccountDataFailed' })
  })

  it('deletes through the room window’s confirmation and tells the room', async () => {
    let fail = false
    const h = roomHost({ answers: { getRoomAccounts: seeded, deleteAccount: () => (fail ? Promise.reject(new Error('')) : {}) } })
    const { accounts } = inScope(() => createManagePanel(h.host))
    await accounts.loadAccounts()
    accounts.selectAccount(seeded[0])
    accounts.deleteSelectedAccountFromTable()
    expect(h.confirms[0].message).toBe('Are you sure you want to delete the account "\u2068Rami\u2069"?')
    h.confirms[0].onConfirm()
    await flush()
    expect(h.services.deleteAccount).toHaveBeenCalledWith(1, 'Abu Fares')
    expect(h.store.accountNotices).toEqual([{ username: 'Rami', action: 'deleted' }])
    fail = true
    accounts.selectAccount(seeded[0])
    accounts.deleteSelectedAccountFromTable()
    h.confirms[1].onConfirm()
    await flush()
    expect(last(h.notices)).toEqual({ kind: 'error', title: 'Delete failed', message: 'Could not delete the account.' })
  })
})
