import { beforeEach, describe, expect, it } from 'vitest'
import { availablePermissions } from '@/realtime'
import { i18n } from '@/shell/locale'
import { failed, fakeLoginServices, ok, type FakeLoginScript } from '../testing/fakeLoginServices'
import { runRoomLogin, type LoginForm } from './loginFlow'

const ROOM = { id: 7, name: 'Damascus Nights', owner: 'Abu Fares' }

const form = (fields: Partial<LoginForm> = {}): LoginForm => ({
  loginType: 'guest',
  username: 'Sami',
  namePassword: '',
  roomPassword: '',
  avatarIndex: 3,
  room: ROOM,
  ...fields,
})

async function login(fields: Partial<LoginForm>, script: FakeLoginScript = {}) {
  const fake = fakeLoginServices(script)
  const outcome = await runRoomLogin(form(fields), fake.services)
  return { outcome, ...fake }
}

beforeEach(() => {
  i18n.global.locale.value = 'en'
})

describe('the checks before any password is sent', () => {
  it.each([
    [{ username: '   ' }, 'Please enter a username.'],
    [{ username: ' S ' }, 'Username must be at least 2 characters.'],
    [{ loginType: 'member' as const, namePassword: '' }, 'Please enter a password.'],
    [{ loginType: 'registered' as const, namePassword: '' }, 'Please enter a password.'],
    [{ username: 'abu FARES ' }, 'This name belongs to the room owner. Please choose another name.'],
  ])('%j is refused before any request', async (fields, text) => {
    const { outcome, calls } = await login(fields)
    expect(outcome).toEqual({ kind: 'refused', text })
    expect(calls).toEqual([])
  })

  it('a name of two characters passes the length check', async () => {
    const { outcome } = await login({ username: 'Al' })
    expect(outcome.kind).toBe('enter')
  })

  it.each([
    [{ checkUsernameExists: ok({ exists: true }) }, ['checkUsernameExists']],
    [{ rootExistsForRoom: ok({ exists: true }) }, ['checkUsernameExists', 'rootExistsForRoom']],
  ])('a guest taking a room account or root name (%j) is refused', async (script, asked) => {
    const { outcome, called } = await login({}, script)
    expect(outcome).toEqual({ kind: 'refused', text: 'This name belongs to a room member. Please choose another name.' })
    expect(called()).toEqual(asked)
  })

  it('failed existence checks never refuse a guest', async () => {
    const { outcome } = await login({}, { checkUsernameExists: 'throws', rootExistsForRoom: failed('X') })
    expect(outcome.kind).toBe('enter')
  })

  it('a registered VIP name on the member tab is refused before any authentication', async () => {
    const { outcome, called } = await login(
      { loginType: 'member', username: 'Nora', namePassword: 'p' },
      { vipNameExists: ok({ exists: true }) },
    )
    expect(outcome).toEqual({
      kind: 'refused',
      text: 'This name is a registered VIP. Please use the Registered tab to log in.',
    })
    expect(called()).toEqual(['vipNameExists'])
  })
})

describe('the JoinPayload of each login', () => {
  it('guest: only the room and the name as typed, avatar number = picker index + 1', async () => {
    const { outcome } = await login({ username: '  Sami ' })
    expect(outcome).toEqual({
      kind: 'enter',
      account: false,
      becameGuest: false,
      payload: { roomId: 7, user: { username: '  Sami ', avatar: 4, type: 'guest' } },
    })
  })

  it('root: the selected room, every permission, the root id; the trimmed name and the fingerprint are sent', async () => {
    const { outcome, calls } = await login(
      { loginType: 'member', username: ' dn_root ', namePassword: 'root-1234' },
      {
        rootExistsForRoom: ok({ exists: true }),
        authenticateRoot: ok({ success: true, root: { id: 1 }, roomToken: 'rt-root' }),
      },
    )
    expect(outcome).toEqual({
      kind: 'enter',
      account: true,
      becameGuest: false,
      payload: {
        roomId: 7,
        vipToken: null,
        roomToken: 'rt-root',
        user: {
          username: ' dn_root ',
          avatar: 4,
          type: 'root',
          permissions: Object.fromEntries(availablePermissions.map((k) => [k, true])),
          vip: null,
          rootAccountId: 1,
        },
      },
    })
    expect(Object.keys((outcome as { payload: { user: { permissions: object } } }).payload.user.permissions)).toHaveLength(16)
    expect(calls.find(([name]) => name === 'authenticateRoot')).toEqual([
      'authenticateRoot',
      'Damascus Nights',
      'dn_root',
      'root-1234',
      'fp-0123456789abcdef',
    ])
  })

  it('owner: the room id of the owner answer', async () => {
    const { outcome } = await login(
      { loginType: 'member', username: 'Abu Fares', namePassword: 'fares-1234' },
      { authenticateOwner: ok({ success: true, room: { id: 70 }, roomToken: 'rt-owner' }) },
    )
    expect(outcome).toMatchObject({
      kind: 'enter',
      account: true,
      payload: {
        roomId: 70,
        vipToken: null,
        roomToken: 'rt-owner',
        user: { type: 'owner', permissions: null, vip: null, rootAccountId: null },
      },
    })
  })

  it('room account: its type, room and permissions; a missing token is null', async () => {
    const permissions = { kickout: true, logs: false }
    const { outcome, calls } = await login(
      { loginType: 'member', username: 'Hala', namePassword: 'hala-1234' },
      {
        checkUsernameExists: ok({ exists: true }),
        authenticateMember: ok({ success: true, account: { type: 'admin', roomId: 7, permissions } }),
        fingerprint: null,
      },
    )
    expect(outcome).toMatchObject({
      kind: 'enter',
      account: true,
      payload: { roomId: 7, vipToken: null, roomToken: null, user: { type: 'admin', permissions, vip: null, rootAccountId: null } },
    })
    // Root authentication gets an empty text without a fingerprint, the member authentication null.
    expect(calls.find(([n]) => n === 'authenticateRoot')?.[4]).toBe('')
    expect(calls.find(([n]) => n === 'authenticateMember')?.[4]).toBe(null)
  })

  it('registered name: role, VIP record and both tokens; the room password is sent', async () => {
    const vip = { id: 3, name: 'Mira' }
    const { outcome, calls } = await login(
      { loginType: 'registered', username: 'Mira', namePassword: 'mira-vip-1', roomPassword: 'mira-room-1' },
      {
        authenticateVip: ok({
          success: true,
          vip,
          roomRole: { type: 'admin', roomId: 7, permissions: { logs: true } },
          vipToken: 'vt',
          roomToken: 'rt',
        }),
      },
    )
    expect(outcome).toMatchObject({
      kind: 'enter',
      account: true,
      payload: { roomId: 7, vipToken: 'vt', roomToken: 'rt', user: { type: 'admin', vip, permissions: { logs: true } } },
    })
    expect(calls).toEqual([['authenticateVip', 'Damascus Nights', 'Mira', 'mira-vip-1', 'mira-room-1']])
  })
})

describe('the member chain', () => {
  it('a name nobody holds enters as a guest without any authentication', async () => {
    const { outcome, called } = await login({ loginType: 'member', username: 'Nobody', namePassword: 'x' })
    expect(outcome).toEqual({
      kind: 'enter',
      account: false,
      becameGuest: true,
      payload: { roomId: 7, user: { username: 'Nobody', avatar: 4, type: 'guest' } },
    })
    expect(called().sort()).toEqual(['checkUsernameExists', 'rootExistsForRoom', 'vipNameExists'])
  })

  it('tries root, owner and room account in turn and ends with the wrong-credentials text', async () => {
    const { outcome, called } = await login(
      { loginType: 'member', username: 'Rami', namePassword: 'bad' },
      { checkUsernameExists: ok({ exists: true }) },
    )
    expect(outcome).toEqual({ kind: 'refused', text: 'Wrong username or password.' })
    expect(called().slice(-3)).toEqual(['authenticateRoot', 'authenticateOwner', 'authenticateMember'])
  })

  it.each([
    ['USERNAME_TAKEN', 'This name is already in use in this room.', 'This name is already in use in this room.'],
    ['DEVICE_MISMATCH', 'You are banned from this room.', 'You are banned from this room.'],
    ['FINGERPRINT_REQUIRED', undefined, 'Device identification failed. Try again.'],
    ['DEVICE_MISMATCH', undefined, 'This account is locked to a different device.'],
  ])('a root failure %s ends the chain', async (code, message, text) => {
    const { outcome, called } = await login(
      { loginType: 'member', username: 'dn_root', namePassword: 'p' },
      { rootExistsForRoom: ok({ exists: true }), authenticateRoot: failed(code, message) },
    )
    expect(outcome).toEqual({ kind: 'refused', text })
    expect(called()).not.toContain('authenticateOwner')
  })

  it('any other root failure goes on to the owner; an owner USERNAME_TAKEN ends the chain', async () => {
    const { outcome, called } = await login(
      { loginType: 'member', username: 'Abu Fares', namePassword: 'p' },
      { authenticateRoot: failed('LOGIN_BLOCKED', 'blocked'), authenticateOwner: failed('USERNAME_TAKEN', 'Server error') },
    )
    expect(outcome).toEqual({ kind: 'refused', text: 'Server error.' })
    expect(called()).not.toContain('authenticateMember')
  })

  it.each([
    [failed('DEVICE_MISMATCH', 'locked'), 'This account is locked to a different device.'],
    [failed('FINGERPRINT_REQUIRED'), 'Device identification failed. Try again.'],
    [failed('INVALID_CREDENTIALS', 'Nope.'), 'Wrong username or password.'],
    [failed('ACCOUNT_LOCKED', 'This VIP profile has expired.'), 'This VIP profile has expired.'],
    [failed('ACCOUNT_LOCKED'), 'Wrong username or password.'],
    ['throws' as const, 'Wrong username or password.'],
  ])('a room-account failure %j reads %j', async (reply, text) => {
    const { outcome } = await login(
      { loginType: 'member', username: 'Yasmin', namePassword: 'p' },
      { checkUsernameExists: ok({ exists: true }), authenticateMember: reply },
    )
    expect(outcome).toEqual({ kind: 'refused', text })
  })
})

describe('registered names', () => {
  it.each([
    [ok({ success: false }), 'Invalid VIP name or VIP password.'],
    [failed('WRONG_ROOM_PASSWORD', 'x'), 'This name has an account in this room. Please enter the correct room password.'],
    [failed('VIP_INACTIVE', 'This VIP profile is not active.'), 'This VIP profile is not active.'],
    [failed('X'), 'Invalid VIP name or VIP password.'],
  ])('%j reads %j', async (reply, text) => {
    const { outcome } = await login({ loginType: 'registered', username: 'Fadi', namePassword: 'p' }, { authenticateVip: reply })
    expect(outcome).toEqual({ kind: 'refused', text })
  })

  it('shows a known server sentence in Arabic', async () => {
    i18n.global.locale.value = 'ar'
    const { outcome } = await login(
      { loginType: 'registered', username: 'Rana', namePassword: 'p' },
      { authenticateVip: failed('VIP_EXPIRED', 'This VIP profile has expired.') },
    )
    expect(outcome).toEqual({ kind: 'refused', text: 'انتهت صلاحية ملف VIP هذا.' })
  })

  it('needs a selected room', async () => {
    const { outcome, calls } = await login({ loginType: 'registered', username: 'Nora', namePassword: 'p', room: null })
    expect(outcome).toEqual({ kind: 'refused', text: 'Please select a room first.' })
    expect(calls).toEqual([])
  })
})
