import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import { i18n } from '@/shell/locale'
import { notifications, notify } from '@/shell/useNotifications'
import { useRoomLogin } from '../login/useRoomLogin'
import { last } from '../testing/fakeCustomerServices'
import { memoryVault, offVault } from '../testing/memoryVault'
import {
  createSavedAccountList,
  parseSavedAccounts,
  SAVED_ACCOUNT_LIMIT,
  withoutName,
  withRemembered,
  type SavedAccountLogin,
} from './savedAccountLogins'
import { createSavedRoomLogins, parseSavedRoomLogins, SAVED_ROOM_LOGINS_KEY, sortedUsernames } from './savedRoomLogins'

beforeEach(() => {
  i18n.global.locale.value = 'en'
  notify.clear()
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

const names = (list: readonly SavedAccountLogin[]) => list.map((entry) => entry.name)
const logins = (...list: string[]) => list.map((name) => ({ name, password: `${name}-pw` }))
const notices = () => notifications.queue.map(({ type, title, message }) => [type, title, message])

describe('remembered account logins', () => {
  it.each<{ name: string; list: SavedAccountLogin[]; add: string; expected: string[] }>([
    { name: 'a new login goes in front', list: logins('b', 'c'), add: 'a', expected: ['a', 'b', 'c'] },
    { name: 'a known login moves to the front, once', list: logins('b', 'a', 'c'), add: 'a', expected: ['a', 'b', 'c'] },
    {
      name: 'the thirteenth pushes out the oldest',
      list: logins(...Array.from({ length: 12 }, (_, i) => `n${i}`)),
      add: 'new',
      expected: ['new', ...Array.from({ length: 11 }, (_, i) => `n${i}`)],
    },
    { name: 'an empty name changes nothing', list: logins('a'), add: '', expected: ['a'] },
  ])('$name', ({ list, add, expected }) => {
    const next = withRemembered(list, add, 'secret')
    expect(names(next)).toEqual(expected)
    expect(next.length).toBeLessThanOrEqual(SAVED_ACCOUNT_LIMIT)
    if (add) expect(next[0]).toEqual({ name: add, password: 'secret' })
  })

  it('reads only lists of named entries', () => {
    expect(parseSavedAccounts({ a: 1 })).toEqual([])
    expect(parseSavedAccounts('x')).toEqual([])
    expect(parseSavedAccounts([{ name: 'a', password: 'p' }, { name: '' }, null, { name: 'b' }])).toEqual([
      { name: 'a', password: 'p' },
      { name: 'b', password: '' },
    ])
    expect(names(withoutName(logins('a', 'b', 'a'), 'a'))).toEqual(['b'])
  })

  it('a login remembered before the vault has answered keeps the entries stored before', async () => {
    const store = memoryVault({ customerSavedLogins: logins('old1', 'old2') })
    const release = store.holdReads()
    const list = createSavedAccountList('customerSavedLogins', store.vault)
    const remembered = list.remember('new', 'pw')
    release()
    await remembered
    expect(names(store.read('customerSavedLogins') as SavedAccountLogin[])).toEqual(['new', 'old1', 'old2'])
    expect(names(list.list.value)).toEqual(['new', 'old1', 'old2'])
  })

  it('forgetting the last entry closes the menu; a failed write changes the view only', async () => {
    const store = memoryVault({ rootSavedLogins: logins('only') })
    const list = createSavedAccountList('rootSavedLogins', store.vault)
    await list.load()
    list.showMenu.value = true
    store.state.failWrites = true
    await list.forget('only')
    expect(list.list.value).toEqual([])
    expect(list.showMenu.value).toBe(false)
    expect(store.read('rootSavedLogins')).toEqual(logins('only'))
  })
})

describe('remembered room logins', () => {
  function setup(vault = memoryVault().vault) {
    let now = 1000
    const scope = effectScope()
    const login = scope.run(() => useRoomLogin({ goToRoom: () => {}, listenJoinPending: () => {} }))!
    const saved = createSavedRoomLogins({ vault, now: () => now, locale: () => 'en' })
    return { login, saved, tick: () => (now += 500) }
  }

  it('saving a name twice keeps one entry, the second time as an update', async () => {
    const store = memoryVault()
    const { login, saved, tick } = setup(store.vault)
    login.loginType.value = 'member'
    login.username.value = '  Rami '
    login.namePassword.value = 'rami-1234'
    login.currentAvatarIndex.value = 4
    login.roomLoginError.value = 'stale'
    await saved.saveCurrentLogin(login)
    tick()
    login.namePassword.value = 'changed'
    await saved.saveCurrentLogin(login)
    expect(store.read(SAVED_ROOM_LOGINS_KEY)).toEqual({
      Rami: { username: 'Rami', namePassword: 'changed', roomPassword: '', avatar: 4, loginType: 'member', savedAt: 1500 },
    })
    expect(login.roomLoginError.value).toBe('')
    expect(notices()).toEqual([
      ['success', 'Saved', 'Saved login for "\u2068Rami\u2069" is ready.'],
      ['success', 'Updated', 'Saved login for "\u2068Rami\u2069" has been updated.'],
    ])
  })

  it('reports each refusal: no name, nothing to delete, and a vault that is off', async () => {
    const { login, saved } = setup(offVault())
    await saved.saveCurrentLogin(login)
    login.username.value = 'Hala'
    await saved.deleteCurrentSavedLogin(login)
    await saved.saveCurrentLogin(login)
    expect(notices()).toEqual([
      ['warning', 'Cannot save', 'Type a username first.'],
      ['info', 'Nothing to delete', 'No saved login for "\u2068Hala\u2069".'],
      ['error', 'Save failed', 'Could not write to the secure vault. Try again.'],
    ])
    // The view keeps what was saved although the vault could not take it.
    expect(saved.savedLoginUsernames.value).toEqual(['Hala'])
    await saved.deleteCurrentSavedLogin(login)
    expect(last(notices())).toEqual(['error', 'Delete failed', 'Could not update the secure vault. Try again.'])
  })

  it('picking fills the dialog; an avatar outside the set becomes the first', async () => {
    const store = memoryVault({
      [SAVED_ROOM_LOGINS_KEY]: {
        Nora: { username: 'Nora', namePassword: 'nora-vip-1', roomPassword: 'room-2', avatar: 999, loginType: 'registered' },
        Zed: { username: 'Zed', avatar: 'x' },
      },
    })
    const { login, saved } = setup(store.vault)
    await saved.load()
    expect(saved.savedLoginUsernames.value).toEqual(['Nora', 'Zed'])
    saved.showSavedLoginsDropdown.value = true
    login.currentAvatarIndex.value = 5
    saved.pickSavedLogin(login, 'Nora')
    expect([login.loginType.value, login.username.value, login.namePassword.value, login.roomPassword.value]).toEqual([
      'registered',
      'Nora',
      'nora-vip-1',
      'room-2',
    ])
    expect(login.currentAvatarIndex.value).toBe(0)
    expect(saved.showSavedLoginsDropdown.value).toBe(false)
    // An entry without a type leaves the dialog's type as it is.
    saved.pickSavedLogin(login, 'Zed')
    expect([login.loginType.value, login.namePassword.value]).toEqual(['registered', ''])
  })

  it.each(['__proto__', 'constructor', 'toString', 'hasOwnProperty'])('a login under the name %j is stored, found, picked and deleted like any other', async (name) => {
    const store = memoryVault()
    const { login, saved } = setup(store.vault)
    login.username.value = name
    await saved.deleteCurrentSavedLogin(login)
    login.namePassword.value = 'pw-1'
    await saved.saveCurrentLogin(login)
    await saved.saveCurrentLogin(login)
    const u = `\u2068${name}\u2069`
    expect(notices()).toEqual([
      ['info', 'Nothing to delete', `No saved login for "${u}".`],
      ['success', 'Saved', `Saved login for "${u}" is ready.`],
      ['success', 'Updated', `Saved login for "${u}" has been updated.`],
    ])
    expect(Object.keys(store.read(SAVED_ROOM_LOGINS_KEY) as object)).toEqual([name])

    const again = setup(store.vault)
    await again.saved.load()
    expect(again.saved.savedLoginUsernames.value).toEqual([name])
    again.saved.pickSavedLogin(again.login, name)
    expect([again.login.username.value, again.login.namePassword.value]).toEqual([name, 'pw-1'])
    again.login.username.value = name
    await again.saved.deleteCurrentSavedLogin(again.login)
    expect(last(notices())).toEqual(['success', 'Deleted', `Saved login for "${u}" was removed.`])
    expect(store.read(SAVED_ROOM_LOGINS_KEY)).toEqual({})
  })

  it('reads only maps of entries, listed by name', () => {
    expect(parseSavedRoomLogins([{ username: 'a' }])).toEqual({})
    expect(parseSavedRoomLogins('x')).toEqual({})
    expect(Object.keys(parseSavedRoomLogins({ a: { username: 'a' }, b: 3 }))).toEqual(['a'])
    expect(sortedUsernames(parseSavedRoomLogins({ b: {}, a: {}, C: {} }), 'en')).toEqual(['a', 'b', 'C'])
  })
})
