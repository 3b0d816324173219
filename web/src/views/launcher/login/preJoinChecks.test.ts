import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { i18n } from '@/shell/locale'
import type { JoinPayload } from '@/shell/joinPayload'
import { fakeSocket, type FakeSocketScript } from '../testing/fakeSocket'
import { runPreJoinChecks, type PreJoinDeps } from './preJoinChecks'

const payload: JoinPayload = { roomId: 7, user: { username: 'Sami', avatar: 1, type: 'guest' } }

interface Setup {
  windows?: Array<number | null>
  socket?: FakeSocketScript
  paused?: boolean
  pauseMessage?: string | null
}

function setup({ windows = [], socket = {}, paused = false, pauseMessage = null }: Setup = {}) {
  const fake = fakeSocket(socket)
  const deps: PreJoinDeps = {
    listRoomWindows: async () => windows.map((roomId) => ({ roomId })),
    connection: fake.connection,
    isPaused: (key) => paused && key === 'room_join',
    getMessage: (key) => (key === 'room_join' ? pauseMessage : null),
  }
  return { deps, ...fake }
}

/** Runs the checks to the end under fake timers; resolves with the refusal and the fake time it took. */
async function check(s: ReturnType<typeof setup>) {
  const started = Date.now()
  let result: string | null | undefined
  void runPreJoinChecks(payload, s.deps).then((r) => (result = r))
  while (result === undefined) await vi.advanceTimersByTimeAsync(100)
  return { refusal: result, tookMs: Date.now() - started }
}

const answers = (ban: unknown, name: unknown) => ({
  'room:check-ban': { answer: ban },
  'room:check-username': { answer: name },
})

beforeEach(() => {
  vi.useFakeTimers()
  i18n.global.locale.value = 'en'
})
afterEach(() => vi.useRealTimers())

describe('room window limits', () => {
  it('refuses a second window for the same room before any socket question, even with a window free', async () => {
    const s = setup({ windows: [7] })
    expect((await check(s)).refusal).toBe('You are already in this room. Close the room window first.')
    expect(s.emitted).toEqual([])
  })

  it('refuses a third room window before any socket question', async () => {
    const s = setup({ windows: [3, null] })
    expect((await check(s)).refusal).toBe(
      'You can only be in two rooms at a time. Close one of the open rooms before joining another.',
    )
    expect(s.emitted).toEqual([])
  })
})

describe('the socket questions', () => {
  it.each([
    [{ banned: true, error: { message: 'This device is banned from this room.' } }, 'This device is banned from this room.'],
    [{ banned: true }, 'You are banned from this room.'],
    [{ banned: true, error: { message: 'Banned until Friday.' } }, 'Banned until Friday.'],
  ])('a ban answer %j refuses with %j, and the name is not asked', async (ban, text) => {
    const s = setup({ socket: { answers: answers(ban, { taken: false }) } })
    expect((await check(s)).refusal).toBe(text)
    expect(s.emitted.map((e) => e.event)).toEqual(['room:check-ban'])
  })

  it('a taken name refuses with the name-in-use text; both questions carry the room (and the name)', async () => {
    const s = setup({ socket: { answers: answers({ banned: false }, { taken: true }) } })
    expect((await check(s)).refusal).toBe('This name is already in use in this room. Please choose another name.')
    expect(s.emitted.map(({ event, payload }) => [event, payload])).toEqual([
      ['room:check-ban', { roomId: 7 }],
      ['room:check-username', { roomId: 7, username: 'Sami' }],
    ])
  })

  it('passes when both answers are empty', async () => {
    const s = setup({ socket: { answers: answers({}, null) } })
    expect((await check(s)).refusal).toBe(null)
  })

  it('a silent service passes after 3 s per question', async () => {
    const s = setup({ socket: { answers: {} } })
    const { refusal, tookMs } = await check(s)
    expect(refusal).toBe(null)
    expect(tookMs).toBeGreaterThanOrEqual(6_000)
    expect(tookMs).toBeLessThan(6_500)
  })

  it('an answer after the wait is ignored', async () => {
    const s = setup({ socket: { answers: { 'room:check-ban': { answer: { banned: true }, afterMs: 3_500 } } } })
    expect((await check(s)).refusal).toBe(null)
  })

  it('an unreachable service: connect is asked for, each question waits 2 + 3 s, then the checks pass', async () => {
    const s = setup({ socket: { connected: false, answers: answers({ banned: true }, { taken: true }) } })
    const { refusal, tookMs } = await check(s)
    expect(refusal).toBe(null)
    expect(s.connectCalls()).toBe(2)
    expect(tookMs).toBeGreaterThanOrEqual(10_000)
    expect(tookMs).toBeLessThan(10_500)
    expect(s.listenerCount('connect')).toBe(0)
  })

  it('a connection that comes up within the wait carries the questions', async () => {
    const s = setup({ socket: { connected: false, connectsAfterMs: 500, answers: answers({ banned: true }, {}) } })
    const { refusal, tookMs } = await check(s)
    expect(refusal).toBe('You are banned from this room.')
    expect(s.emitted[0].connected).toBe(true)
    expect(tookMs).toBeLessThan(1_000)
  })

  it('a failing socket counts as a pass', async () => {
    const s = setup()
    s.connection.socket.emit = () => {
      throw new Error('closed')
    }
    expect((await check(s)).refusal).toBe(null)
  })
})

describe('the room_join pause flag', () => {
  it('refuses with the flag message, or the default text when it has none', async () => {
    const quiet = { answers: answers({ banned: false }, { taken: false }) }
    expect((await check(setup({ socket: quiet, paused: true, pauseMessage: 'Back at 6 pm' }))).refusal).toBe('Back at 6 pm')
    expect((await check(setup({ socket: quiet, paused: true }))).refusal).toBe(
      'Joining rooms is paused. Please try again later.',
    )
    expect((await check(setup({ socket: quiet }))).refusal).toBe(null)
  })
})
