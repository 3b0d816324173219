import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { i18n } from '@/shell/locale'
import type { JoinPayload } from '@/shell/joinPayload'
import { closeOnlineConfirm, onlineConfirm, runOnlineConfirm } from '../shared/onlineConfirm'
import { room } from '../testing/builders'
import { fakeLoginServices, ok, type FakeLoginScript } from '../testing/fakeLoginServices'
import { fakeSocket } from '../testing/fakeSocket'
import type { EnterRoomDeps, JoinAnswer } from './enterRoom'
import { useRoomLogin } from './useRoomLogin'

const ROOM = room({ id: 7, name: 'Damascus Nights', owner: 'Abu Fares' })

interface Setup {
  desktop?: boolean
  windows?: number[]
  script?: FakeLoginScript
}

function setup({ desktop = true, windows = [], script = {} }: Setup = {}) {
  const opened: JoinPayload[] = []
  const joined: Array<{ payload: JoinPayload; answer: (reply: JoinAnswer) => void }> = []
  const tokens: Array<string | null> = []
  const routed: string[] = []
  let pending: () => void = () => {}
  const socket = fakeSocket({
    answers: { 'room:check-ban': { answer: { banned: false } }, 'room:check-username': { answer: { taken: false } } },
  })
  const enter: EnterRoomDeps = {
    isDesktopHost: () => desktop,
    preJoin: () => ({
      listRoomWindows: async () => windows.map((roomId) => ({ roomId })),
      connection: socket.connection,
      isPaused: () => false,
      getMessage: () => null,
    }),
    openRoomWindow: async (payload) => void opened.push(payload),
    joinHere: (payload, answer) => void joined.push({ payload, answer }),
    writeRoomToken: (token) => void tokens.push(token),
  }
  const fake = fakeLoginServices(script)
  const scope = effectScope()
  const login = scope.run(() =>
    useRoomLogin({
      services: fake.services,
      enter,
      goToRoom: () => void routed.push('/room'),
      listenJoinPending: (handler) => (pending = handler),
    }),
  )!
  login.handleRoomSelect(ROOM)
  return { login, opened, joined, tokens, routed, fake, joinPending: () => pending(), stop: () => scope.stop() }
}

beforeEach(() => {
  vi.useFakeTimers()
  i18n.global.locale.value = 'en'
  closeOnlineConfirm()
})
afterEach(() => vi.useRealTimers())

async function submit(login: ReturnType<typeof setup>['login']) {
  const done = login.handleLogin()
  await vi.runAllTimersAsync()
  await done
}

describe('entering in the desktop host', () => {
  it('a guest opens a room window with the guest payload, leaves the room token alone and closes the dialog', async () => {
    const s = setup()
    s.login.username.value = 'Sami'
    s.login.selectAvatar(4)
    await submit(s.login)
    expect(s.opened).toEqual([{ roomId: 7, user: { username: 'Sami', avatar: 5, type: 'guest' } }])
    expect(s.tokens).toEqual([])
    expect(s.login.showLoginModal.value).toBe(false)
    expect(onlineConfirm.show).toBe(false)
  })

  it('an account login refused by a window limit has already replaced the stored room token', async () => {
    const s = setup({
      windows: [3, 4],
      script: { authenticateOwner: ok({ success: true, room: { id: 7 }, roomToken: 'rt-new' }) },
    })
    s.login.loginType.value = 'member'
    s.login.username.value = 'Abu Fares'
    s.login.namePassword.value = 'fares-1234'
    await submit(s.login)
    expect(s.tokens).toEqual(['rt-new'])
    expect(s.opened).toEqual([])
    expect(s.login.showLoginModal.value).toBe(true)
    expect(s.login.roomLoginError.value).toBe(
      'You can only be in two rooms at a time. Close one of the open rooms before joining another.',
    )
  })

  it('an account login without a token removes the stored one', async () => {
    const s = setup({
      script: {
        checkUsernameExists: ok({ exists: true }),
        authenticateMember: ok({ success: true, account: { type: 'member', roomId: 7 } }),
      },
    })
    s.login.loginType.value = 'member'
    s.login.username.value = 'Rami'
    s.login.namePassword.value = 'rami-1234'
    await submit(s.login)
    expect(s.tokens).toEqual([null])
    expect(s.opened).toHaveLength(1)
  })
})

describe('refusals', () => {
  it('open the "Login Failed" information dialog; its OK empties the refusal; the fields stay', async () => {
    const s = setup()
    s.login.username.value = 'x'
    await submit(s.login)
    expect(onlineConfirm).toMatchObject({
      show: true,
      infoOnly: true,
      title: 'Login Failed',
      message: 'Username must be at least 2 characters.',
    })
    expect(s.login.showLoginModal.value).toBe(true)
    runOnlineConfirm()
    expect(s.login.roomLoginError.value).toBe('')
    expect(s.login.username.value).toBe('x')
  })

  it('show again when the next attempt is refused with the same text', async () => {
    const s = setup()
    s.login.username.value = ''
    await submit(s.login)
    closeOnlineConfirm()
    await submit(s.login)
    expect(onlineConfirm.show).toBe(true)
  })
})

describe('the login type', () => {
  it('guest empties both passwords, member the room password', () => {
    const s = setup()
    s.login.loginType.value = 'registered'
    s.login.namePassword.value = 'a'
    s.login.roomPassword.value = 'b'
    s.login.loginType.value = 'member'
    expect([s.login.namePassword.value, s.login.roomPassword.value]).toEqual(['a', ''])
    s.login.roomPassword.value = 'b'
    s.login.loginType.value = 'guest'
    expect([s.login.namePassword.value, s.login.roomPassword.value]).toEqual(['', ''])
  })

  it('a member-tab name nobody holds enters as a guest, and the dialog then shows the Guest type', async () => {
    const s = setup()
    s.login.loginType.value = 'member'
    s.login.username.value = 'Nobody'
    s.login.namePassword.value = 'secret'
    await submit(s.login)
    expect(s.login.loginType.value).toBe('guest')
    expect(s.login.namePassword.value).toBe('')
    expect(s.opened[0].user.type).toBe('guest')
  })
})

describe('entering in a plain browser', () => {
  it('joins through the store; the answer closes the dialog and goes to /room', async () => {
    const s = setup({ desktop: false })
    s.login.username.value = 'Sami'
    await submit(s.login)
    expect(s.joined.map((j) => j.payload)).toEqual([{ roomId: 7, user: { username: 'Sami', avatar: 1, type: 'guest' } }])
    expect(s.fake.called()).toEqual(['checkUsernameExists', 'rootExistsForRoom'])
    s.joinPending()
    expect(s.login.roomLoginPending.value).toBe(true)
    s.joined[0].answer({ ok: true })
    expect(s.login.roomLoginPending.value).toBe(false)
    expect(s.login.showLoginModal.value).toBe(false)
    expect(s.routed).toEqual(['/room'])
  })

  it.each([
    [{ code: 'GATE_REJECTED', message: 'You are banned from the server.' }, 'You are banned from the server.'],
    [{ code: 'GATE_TIMEOUT' }, 'Could not join the room. Please try again.'],
  ])('a refused join %j reads %j', async (error, text) => {
    const s = setup({ desktop: false })
    s.login.username.value = 'Sami'
    await submit(s.login)
    s.joinPending()
    s.joined[0].answer({ ok: false, error })
    expect(s.login.roomLoginPending.value).toBe(false)
    expect(s.login.roomLoginError.value).toBe(text)
    expect(s.routed).toEqual([])
  })

  it('choosing a room again clears a waiting approval and a refusal', () => {
    const s = setup({ desktop: false })
    s.joinPending()
    s.login.roomLoginError.value = 'x'
    s.login.handleRoomSelect(ROOM)
    expect([s.login.roomLoginPending.value, s.login.roomLoginError.value]).toEqual([false, ''])
  })
})
