import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { computed } from 'vue'
import { installFakeHost, removeFakeHost, type FakeHost } from '@/shell/testing/fakeHost'
import type { ChatMessage, RoomJoinedPayload, RoomUser } from './model'
import { MESSAGE_CAP, RECONNECT_WINDOW_MS, createRoomSession, type RoomSession } from './roomSession'
import { fakeSocket } from './testing/fakeSocket'
import { emptyMicFloor } from './voiceFloor'

/** The store's connection over a socket the test plays the service on. */
function fakeConnection(clientId = 'me') {
  const fake = fakeSocket()
  return { ...fake, connection: { socket: fake.socket, clientId, connect: vi.fn() }, reconnect: fake.connect }
}

const member = (clientId: string, over: Partial<RoomUser> = {}): RoomUser => ({
  clientId,
  username: clientId.toUpperCase(),
  type: 'guest',
  permissions: null,
  avatar: 1,
  vip: null,
  muted: false,
  mutes: {},
  status: 'available',
  rejectPrivate: false,
  ip: '',
  location: 'Local',
  joinedAt: 0,
  ...over,
})

const message = (id: string): ChatMessage => ({ id, user: { clientId: 'a', username: 'A' }, content: id, timestamp: 0 })

const snapshot = (over: Partial<RoomJoinedPayload> = {}): RoomJoinedPayload => ({
  room: { id: 7, name: 'Lounge' },
  you: member('me'),
  users: [member('me'), member('a'), member('b')],
  recentMessages: [message('m1')],
  design: null,
  voice: null,
  webcam: null,
  private: { whoCanDm: 'all' },
  advanced: null,
  ...over,
})

const JOIN = { roomId: 7, user: { username: 'Me', avatar: 3, type: 'guest' } }

interface Env extends ReturnType<typeof fakeConnection> {
  session: RoomSession
  awake: boolean[]
}

function setUp(): Env {
  const fake = fakeConnection()
  const awake: boolean[] = []
  const session = createRoomSession(fake.connection, { setKeepAwake: (on) => awake.push(on) })
  return { ...fake, session, awake }
}

/** A session that has joined and received its snapshot. */
function inRoom(over: Partial<RoomJoinedPayload> = {}): Env {
  const env = setUp()
  env.session.join(JOIN)
  env.serverSends('room:joined', snapshot(over))
  env.sent.length = 0
  return env
}

beforeEach(() => {
  vi.useFakeTimers()
})

afterEach(() => {
  vi.useRealTimers()
  removeFakeHost()
})

describe('joining', () => {
  it('listens first, connects, remembers the join and sends room:join with the caller\'s answer', () => {
    const env = setUp()
    const ack = vi.fn()
    env.session.join(JOIN, ack)
    expect(env.session.state).toBe('joining')
    expect(env.listenerCount('room:joined')).toBe(1)
    expect(env.connection.connect).toHaveBeenCalledTimes(1)
    expect(env.sent).toEqual([{ event: 'room:join', args: [{ roomId: 7, clientId: 'me', user: JOIN.user }, ack] }])
  })

  it('installs its listeners once however often it joins', () => {
    const env = setUp()
    env.session.join(JOIN)
    const drops = env.listenerCount('disconnect')
    env.session.join({ ...JOIN, roomId: 8 })
    expect(env.listenerCount('room:joined')).toBe(1)
    expect(env.listenerCount('disconnect')).toBe(drops)
    expect(env.events()).toEqual(['room:join', 'room:join'])
  })

  it('takes the snapshot of room:joined', () => {
    const env = setUp()
    env.session.join(JOIN)
    env.serverSends(
      'room:joined',
      snapshot({
        users: [member('me'), member('a', { muted: true }), member('b')],
        voiceFloor: { speakerClientIds: ['a'], speakerProducerIds: { a: 'pa' }, queueClientIds: ['b'] },
        webcamPublishers: [{ clientId: 'a', producerId: 'w1' }, { clientId: 'b' }, { producerId: 'lost' } as never],
        messageLikes: { m1: { count: 0, likers: [] }, m2: { count: 'x', likers: 'y' } as never },
      }),
    )
    const s = env.session
    expect(s.state).toBe('in-room')
    expect(s.room).toEqual({ id: 7, name: 'Lounge' })
    expect(s.userCount).toBe(3)
    expect(s.messages.map((m) => m.id)).toEqual(['m1'])
    expect(s.privateMessages).toEqual({ whoCanDm: 'all' })
    expect([...s.mutedClientIds]).toEqual(['a'])
    expect([...s.webcamPublishers]).toEqual([
      ['a', 'w1'],
      ['b', null],
    ])
    expect(Object.fromEntries(s.messageLikes)).toEqual({ m1: { count: 0, likers: [] }, m2: { count: 0, likers: [] } })
    expect(s.micSpeakerId).toBe('a')
    expect(s.micProducerId).toBe('pa')
    expect(s.micQueueIds).toEqual(['b'])
  })

  it('returns every floor field to its start when a snapshot has no floor', () => {
    const env = inRoom({ voiceFloor: { speakerClientIds: ['a', 'b'], speakerGrantedAt: 5, speakerDurationSec: 60 } })
    env.serverSends('room:joined', snapshot())
    const { micSpeakerIds, micSpeakerId, micProducerIds, micProducerId, micQueueIds, micGrantedAt, micDurationSec, duplexActive, micSpeakerMetaById } = env.session
    expect({ micSpeakerIds, micSpeakerId, micProducerIds, micProducerId, micQueueIds, micGrantedAt, micDurationSec, duplexActive, micSpeakerMetaById }).toEqual(emptyMicFloor())
  })

  it('room:join-failed returns to idle with the payload as the last error', () => {
    const env = setUp()
    env.session.join(JOIN)
    env.serverSends('room:join-failed', { code: 'ROOM_CAPACITY', message: 'Full' })
    expect(env.session.state).toBe('idle')
    expect(env.session.lastError).toEqual({ code: 'ROOM_CAPACITY', message: 'Full' })
  })
})

describe('surviving a dropped connection', () => {
  it('rejoins within the window: reconnecting, conn:rejoin on connect, in the room again on conn:rejoined', () => {
    const env = inRoom()
    const start = Date.now()
    env.drop()
    expect(env.session.state).toBe('reconnecting')
    expect(env.session.reconnectStartedAt).toBe(start)
    expect(env.session.reconnectMsRemaining).toBe(RECONNECT_WINDOW_MS)
    vi.advanceTimersByTime(3_000)
    expect(env.session.reconnectMsRemaining).toBe(RECONNECT_WINDOW_MS - 3_000)

    env.reconnect()
    expect(env.sent).toEqual([{ event: 'conn:rejoin', args: [{ clientId: 'me' }] }])
    env.serverSends('conn:rejoined', { users: [member('me')] })
    expect(env.session.state).toBe('in-room')
    expect(env.session.reconnectStartedAt).toBe(0)
    expect(env.session.reconnectMsRemaining).toBe(0)
    expect(vi.getTimerCount()).toBe(0)
  })

  it('gives up with RECONNECT_TIMEOUT when the window is spent', () => {
    const env = inRoom()
    env.drop()
    vi.advanceTimersByTime(RECONNECT_WINDOW_MS - 1)
    expect(env.session.state).toBe('reconnecting')
    vi.advanceTimersByTime(1)
    expect(env.session.state).toBe('kicked')
    expect(env.session.lastError).toEqual({ code: 'RECONNECT_TIMEOUT' })
    expect(env.session.room).toBeNull()
    expect(env.session.users).toEqual([])
    expect(env.session.reconnectMsRemaining).toBe(0)
    expect(vi.getTimerCount()).toBe(0)
  })

  it('falls back to a fresh room:join when the rejoin is refused, inside one running window', () => {
    const env = inRoom()
    env.serverSends('conn:rejoin-failed')
    expect(env.session.state).toBe('reconnecting')
    const startedAt = env.session.reconnectStartedAt
    expect(env.sent).toEqual([{ event: 'room:join', args: [{ roomId: 7, clientId: 'me', user: JOIN.user }] }])

    vi.advanceTimersByTime(600_000)
    env.serverSends('conn:rejoin-failed')
    expect(env.session.reconnectStartedAt).toBe(startedAt)
    expect(env.events()).toEqual(['room:join', 'room:join'])

    env.serverSends('room:joined', snapshot())
    expect(env.session.state).toBe('in-room')
    expect(env.session.reconnectStartedAt).toBe(0)
    expect(env.session.reconnectMsRemaining).toBe(0)
    expect(vi.getTimerCount()).toBe(0)
  })

  it('ends in "kicked" with REJOIN_EXPIRED when a rejoin is refused and no join is remembered', () => {
    const env = inRoom()
    env.session.leave()
    env.reconnect()
    expect(env.events()).toEqual(['room:leave'])
    env.serverSends('conn:rejoin-failed')
    expect(env.session.state).toBe('kicked')
    expect(env.session.lastError).toEqual({ code: 'REJOIN_EXPIRED' })
  })

  it('does not start reconnecting for a drop while still joining, nor rejoin on the next connect', () => {
    const env = setUp()
    env.session.join(JOIN)
    env.drop()
    env.reconnect()
    expect(env.session.state).toBe('joining')
    expect(env.events()).toEqual(['room:join'])
    expect(vi.getTimerCount()).toBe(0)
  })

  it('reset while reconnecting returns to idle, and the give-up timer later changes nothing', () => {
    const env = inRoom()
    env.drop()
    env.session.reset()
    expect(env.session.state).toBe('idle')
    vi.advanceTimersByTime(RECONNECT_WINDOW_MS)
    expect(env.session.state).toBe('idle')
    expect(env.session.lastError).toBeNull()
    expect(vi.getTimerCount()).toBe(0)
  })

  it('a rejoin answer replaces what it carries and keeps the rest', () => {
    const env = inRoom({
      users: [member('me'), member('a', { muted: true })],
      design: { title: 'Old' } as never,
      voiceFloor: { speakerClientIds: ['a'] },
      messageLikes: { m1: { count: 2, likers: [] } },
    })
    env.drop()
    env.serverSends('conn:rejoined', {
      users: [member('me'), member('c')],
      voice: { maxDuplexSpeakers: 2 },
      voiceFloor: { speakerClientIds: ['c', 'me'], speakerProducerIds: { c: 'pc', me: 'pm' } },
    })
    const s = env.session
    expect(s.users.map((u) => u.clientId)).toEqual(['me', 'c'])
    expect(s.messages.map((m) => m.id)).toEqual(['m1'])
    expect(s.design).toEqual({ title: 'Old' })
    expect(s.voice).toEqual({ maxDuplexSpeakers: 2 })
    expect([s.micSpeakerIds, s.micSpeakerId, s.micProducerIds, s.micProducerId, s.duplexActive]).toEqual([
      ['c', 'me'],
      'c',
      { c: 'pc', me: 'pm' },
      'pc',
      true,
    ])
    expect([...s.mutedClientIds]).toEqual(['a'])
    expect(s.messageLikes.get('m1')?.count).toBe(2)

    // The member list is the one part a rejoin answer always replaces.
    env.serverSends('conn:rejoined', { you: member('me') })
    expect(s.users).toEqual([])
    expect(s.micSpeakerIds).toEqual(['c', 'me'])
  })
})

describe('keep-awake', () => {
  let host: FakeHost
  const calls = () => host.calls.filter((c) => c.command === 'set_keep_awake').map((c) => c.args.enabled)

  function withHost(): Env {
    host = installFakeHost('room-7-1-1', { set_keep_awake: () => true })
    const fake = fakeConnection()
    return { ...fake, session: createRoomSession(fake.connection), awake: [] }
  }

  it.each<[string, (env: Env) => void, boolean[]]>([
    ['on after room:joined', (e) => e.serverSends('room:joined', snapshot()), [true]],
    ['off after room:join-failed', (e) => e.serverSends('room:join-failed', { code: 'ROOM_LOCKED' }), [false]],
    ['off on leave', (e) => (e.serverSends('room:joined', snapshot()), e.session.leave()), [true, false]],
    ['on again after conn:rejoined', (e) => (e.serverSends('room:joined', snapshot()), e.drop(), e.serverSends('conn:rejoined', {})), [true, true]],
    ['off when the window is spent', (e) => (e.serverSends('room:joined', snapshot()), e.drop(), vi.advanceTimersByTime(RECONNECT_WINDOW_MS)), [true, false]],
    ['off on cancelReconnect', (e) => (e.serverSends('room:joined', snapshot()), e.drop(), e.session.cancelReconnect()), [true, false]],
    ['untouched by a refused rejoin with a join remembered', (e) => (e.serverSends('room:joined', snapshot()), e.serverSends('conn:rejoin-failed')), [true]],
    ['untouched by reset', (e) => (e.serverSends('room:joined', snapshot()), e.session.reset()), [true]],
    ['off when a rejoin is refused after leaving', (e) => (e.session.leave(), e.serverSends('conn:rejoin-failed')), [false, false]],
  ])('%s', (_name, steps, expected) => {
    const env = withHost()
    env.session.join(JOIN)
    steps(env)
    expect(calls()).toEqual(expected)
  })
})

describe('room events', () => {
  it('adds a member once and forgets a leaving member\'s typing', () => {
    const env = inRoom()
    env.serverSends('room:user-joined', { user: member('a') })
    env.serverSends('room:user-joined', { user: member('c') })
    env.serverSends('chat:typing-user', { clientId: 'c', typing: true })
    expect(env.session.users.map((u) => u.clientId)).toEqual(['me', 'a', 'b', 'c'])
    env.serverSends('room:user-left', { clientId: 'c' })
    expect(env.session.users.map((u) => u.clientId)).toEqual(['me', 'a', 'b'])
    expect(env.session.typingClientIds.size).toBe(0)
  })

  type Step = [event: string, payload: unknown]
  const joins = (id: string): Step => ['room:user-joined', { user: member(id) }]
  const leaves = (id: string): Step => ['room:user-left', { clientId: id }]
  it.each<[string, RoomUser[], Step[], string[]]>([
    ['a member changed, then leaving', [member('me'), member('a'), member('b')], [['chat:user-prefs-updated', { clientId: 'a', status: 'busy' }], leaves('a')], ['me', 'b']],
    ['a member changed twice', [member('me'), member('a'), member('b')], [['chat:user-prefs-updated', { clientId: 'b', status: 'busy' }], ['chat:user-avatar-updated', { clientId: 'b', avatar: 9 }], leaves('a')], ['me', 'b*']],
    ['a member leaving, then coming back', [member('me'), member('a'), member('b')], [leaves('a'), joins('a'), joins('a')], ['me', 'b', 'a']],
    ['a member who was never listed leaving', [member('me'), member('a')], [leaves('x')], ['me', 'a']],
    ['a member listed twice, leaving', [member('me'), member('a'), member('b'), member('a')], [leaves('a'), joins('a')], ['me', 'b', 'a']],
    ['a member listed twice, changed', [member('me'), member('a'), member('a')], [['chat:user-avatar-updated', { clientId: 'a', avatar: 9 }], leaves('me')], ['a*', 'a']],
  ])('keeps the list right through %s', (_, users, steps, expected) => {
    const env = inRoom({ users })
    for (const [event, payload] of steps) env.serverSends(event, payload)
    // A changed member is starred: the change must land on the member the event names, and only there.
    expect(env.session.users.map((u) => (u.status === 'busy' || u.avatar === 9 ? `${u.clientId}*` : u.clientId))).toEqual(expected)
  })

  it('patches the own member in both the list and `you`', () => {
    const env = inRoom({ you: member('me', { vip: { id: 4, about: 'old' } }), users: [member('me', { vip: { id: 4, about: 'old' } })] })
    env.serverSends('chat:user-prefs-updated', { clientId: 'me', status: 'busy', rejectPrivate: 'no' })
    env.serverSends('chat:user-rank-updated', { targetClientId: 'me', newType: 'admin' })
    env.serverSends('chat:user-vip-profile-updated', { clientId: 'me', patch: { about: 'new' } })
    env.serverSends('chat:user-mutes-updated', { clientId: 'me', channels: { text: true } })
    for (const record of [env.session.you, env.session.users[0]]) {
      expect(record).toMatchObject({
        status: 'busy',
        rejectPrivate: false,
        type: 'admin',
        permissions: null,
        vip: { id: 4, about: 'new' },
        mutes: { text: true },
      })
    }
  })

  it('follows a member\'s own mute in the list and the set, not in `you`', () => {
    const env = inRoom()
    env.serverSends('voice:mute-changed', { clientId: 'me', muted: true })
    expect(env.session.users[0].muted).toBe(true)
    expect(env.session.you?.muted).toBe(false)
    expect(env.session.mutedClientIds.has('me')).toBe(true)
    env.serverSends('voice:mute-changed', { clientId: 'me', muted: false })
    expect(env.session.mutedClientIds.has('me')).toBe(false)
  })

  it('keeps likes, webcams, sections and the ignore list from their events', () => {
    const env = inRoom({ messageLikes: { m1: { count: 1, likers: [] } } })
    const s = env.session
    env.serverSends('chat:message-likes-updated', { messageId: 'm2', count: 2, likers: 'bad' })
    env.serverSends('chat:message-likes-updated', { messageId: 'm1', count: 0 })
    expect(Object.fromEntries(s.messageLikes)).toEqual({ m2: { count: 2, likers: [] } })
    env.serverSends('chat:cleared')
    expect(s.messageLikes.size).toBe(0)
    expect(s.messages).toHaveLength(1)

    env.serverSends('webcam:started', { publisherClientId: 'a', producerId: 'w' })
    env.serverSends('webcam:started', { publisherClientId: 'b' })
    env.serverSends('webcam:stopped', { publisherClientId: 'a' })
    expect([...s.webcamPublishers]).toEqual([['b', null]])

    env.serverSends('room:private-updated', { private: { whoCanDm: 'admins' } })
    env.serverSends('room:design-updated', {})
    expect(s.privateMessages).toEqual({ whoCanDm: 'admins' })
    expect(s.design).toBeNull()

    env.serverSends('chat:ignore-list', { ignored: ['a'] })
    expect([...s.ignoredClientIds]).toEqual(['a'])
    env.serverSends('chat:ignore-list', { ignored: 'a' })
    expect(s.ignoredClientIds.size).toBe(0)
  })

  it.each([
    'room:user-joined',
    'room:user-left',
    'chat:user-prefs-updated',
    'chat:user-mutes-updated',
    'voice:mute-changed',
    'voice:floor-state',
    'chat:typing-user',
    'webcam:started',
    'webcam:stopped',
    'chat:user-rank-updated',
    'chat:user-avatar-updated',
    'chat:user-vip-profile-updated',
    'chat:message-likes-updated',
  ])('ignores %s without the id it keys on', (event) => {
    const env = inRoom({ voiceFloor: { speakerClientIds: ['a'] } })
    const before = { users: env.session.users, you: env.session.you, floor: env.session.micSpeakerIds, typing: env.session.typingClientIds }
    env.serverSends(event, {})
    env.serverSends(event, null)
    expect({ users: env.session.users, you: env.session.you, floor: env.session.micSpeakerIds, typing: env.session.typingClientIds }).toStrictEqual(before)
  })
})

describe('actions', () => {
  const img = { url: '/i.png', name: 'i.png', size: 3 }
  const audio = { dataUrl: 'data:audio/webm;base64,AA', duration: 2 }

  it.each<[string, (s: RoomSession) => void, Array<[string, unknown]>]>([
    ['trims text and keeps only a string colour', (s) => s.sendMessage('  hi  ', null, null, { textBold: 'yes', textColor: '#f00' }), [['chat:send', { content: 'hi', textColor: '#f00' }]]],
    ['sends nothing for blanks alone', (s) => s.sendMessage('   ', null, null, { textBold: true }), []],
    ['sends a voice note without content', (s) => s.sendMessage(undefined, null, audio), [['chat:send', { audio }]]],
    ['addresses a private message', (s) => s.sendDM('a', ' x ', img, null, { textBold: true }), [['chat:dm-send', { toClientId: 'a', content: 'x', image: img, textBold: true }]]],
    ['cuts a point note to 255 characters', (s) => s.sendPoints({ targetClientId: 'a', amount: '12', note: 'n'.repeat(300), showInRoom: 1 }), [['chat:points-transfer-request', { targetClientId: 'a', amount: 12, note: 'n'.repeat(255), showInRoom: true }]]],
    ['sends points with a non-numeric amount and a non-text note as 0 and ""', (s) => s.sendPoints({ targetClientId: 'a', amount: 'lots', note: 5 }), [['chat:points-transfer-request', { targetClientId: 'a', amount: 0, note: '', showInRoom: false }]]],
    ['never splits an emoji when cutting a note', (s) => s.sendPoints({ targetClientId: 'a', amount: 1, note: 'a'.repeat(254) + '😀' }), [['chat:points-transfer-request', { targetClientId: 'a', amount: 1, note: 'a'.repeat(254), showInRoom: false }]]],
    ['sets a speaker time from a number', (s) => s.setSpeakerTime(90), [['voice:admin-set-time', { durationSec: 90 }]]],
    ['sets a speaker time of 0 from a text that is no number', (s) => s.setSpeakerTime('soon'), [['voice:admin-set-time', { durationSec: 0 }]]],
    ['sends a speaker time record as given', (s) => s.setSpeakerTime({ targetClientId: 'a', durationSec: 30 }), [['voice:admin-set-time', { targetClientId: 'a', durationSec: 30 }]]],
    ['sends exactly the three mute fields', (s) => s.muteUser({ targetClientId: 'a', channels: { text: true }, durationSec: 60, extra: 1 } as never), [['chat:mute-user-request', { targetClientId: 'a', channels: { text: true }, durationSec: 60 }]]],
    ['turns the root tier of a ban into a boolean', (s) => s.banUser({ targetClientId: 'a', banScope: 'ip', durationSec: 0, reason: 'r', rootTier: 'yes' }), [['chat:ban-user-request', { targetClientId: 'a', banScope: 'ip', durationSec: 0, reason: 'r', rootTier: true }]]],
    ['turns typing and mute into booleans', (s) => (s.sendTyping('x'), s.setMyMute(0)), [['chat:typing', { typing: true }], ['voice:mute-toggle', { muted: false }]]],
    ['skips likes, ignores and profile notices without an id', (s) => (s.toggleMessageLike(''), s.toggleIgnore('', true), s.notifyProfileView(''), s.notifyProfileLike(7)), []],
    ['likes, ignores and announces a profile view by id', (s) => (s.toggleMessageLike('m1'), s.toggleIgnore('a', 0), s.notifyProfileView('a')), [['chat:message-like-toggle', { messageId: 'm1' }], ['chat:ignore-toggle', { targetClientId: 'a', ignored: false }], ['chat:profile-view', { targetClientId: 'a' }]]],
    ['sends personal preferences only as a record', (s) => (s.updateMePrefs('busy'), s.updateMePrefs({ status: 'busy' })), [['chat:me-prefs-update', { status: 'busy' }]]],
    ['sends an empty VIP patch as {}', (s) => s.updateMyVipProfile(), [['chat:vip-profile-update', {}]]],
    ['wraps a settings section in its name', (s) => s.updateRoomPrivate({ whoCanDm: 'admins' }), [['room:private-update', { private: { whoCanDm: 'admins' } }]]],
    ['asks for the mic with an empty record', (s) => (s.toggleMic(), s.releaseMic(), s.clearChat()), [['voice:request-mic', {}], ['voice:release-mic', {}], ['chat:clear-request', {}]]],
  ])('%s', (_name, act, expected) => {
    const env = inRoom()
    act(env.session)
    expect(env.sent.map((s) => [s.event, s.args[0]])).toEqual(expected)
  })

  it('hands the answer to the emit only when it is a function', () => {
    const env = inRoom()
    const ack = vi.fn()
    env.session.sendMessage('a', null, null, null, ack)
    env.session.kick('b', 'not a function' as never)
    expect(env.sent.map((s) => s.args)).toEqual([[{ content: 'a' }, expect.any(Function)], [{ targetClientId: 'b' }]])
    env.answer('chat:send', { ok: true, data: { id: 'm-1' } })
    expect(ack).toHaveBeenCalledWith({ ok: true, data: { id: 'm-1' } })
  })

  it('answers a send the drop cut off once the room is back, and one still waiting when the session is given up', () => {
    const env = inRoom()
    const answers: Array<[string, unknown]> = []
    const send = (text: string, to?: string) => {
      const ack = (reply: unknown) => answers.push([text, reply])
      if (to) env.session.sendDM(to, text, null, null, null, ack)
      else env.session.sendMessage(text, null, null, null, ack)
    }
    send('hi')
    send('psst', 'b')
    env.drop()
    expect(answers).toEqual([])
    env.reconnect()
    env.serverSends('conn:rejoin-failed')
    // Back through a fresh join: the public line is in the room under a new id, the private one cannot be.
    env.serverSends('room:joined', snapshot({ recentMessages: [{ id: 'm-9', user: { clientId: 'me', username: 'ME' }, content: 'hi', timestamp: 1 }] }))
    const lost = { ok: false, error: { code: 'CONNECTION_LOST', message: '' } }
    expect(answers).toEqual([
      ['hi', { ok: true, data: { id: 'm-9' } }],
      ['psst', lost],
    ])

    send('again')
    env.drop()
    env.reconnect()
    env.serverSends('conn:rejoin-failed')
    env.session.cancelReconnect()
    expect(answers[2]).toEqual(['again', lost])
    expect(answers).toHaveLength(3)
  })

  it('outside the room drops every request silently, but answers a point transfer locally', () => {
    const env = setUp()
    const ack = vi.fn()
    const s = env.session
    s.sendMessage('hi', null, null, null, ack)
    s.kick('a', ack)
    s.toggleMic(ack)
    s.updateRoomDesign({ title: 'x' }, ack)
    s.sendTyping(true)
    expect(env.sent).toEqual([])
    expect(ack).not.toHaveBeenCalled()

    s.sendPoints({ targetClientId: 'a', amount: 5 }, ack)
    expect(env.sent).toEqual([])
    expect(ack).toHaveBeenCalledWith({ ok: false, error: { code: 'NOT_IN_ROOM', message: 'You are not in a room.' } })
  })

  it('decides join requests in any state', () => {
    const env = setUp()
    env.session.approveJoinRequest('g-1')
    env.session.rejectJoinRequest('g-2')
    expect(env.sent.map((s) => [s.event, s.args[0]])).toEqual([
      ['room:join-approve', { requestId: 'g-1' }],
      ['room:join-reject', { requestId: 'g-2' }],
    ])
  })

  it('sends room:leave only from inside the room, and always ends in "left"', () => {
    const env = inRoom()
    env.session.leave()
    env.session.leave()
    expect(env.sent).toEqual([{ event: 'room:leave', args: [] }])
    expect(env.session.state).toBe('left')
    expect(env.session.room).toBeNull()
  })
})

describe('message list', () => {
  const many = (n: number, from = 0) => Array.from({ length: n }, (_, i) => message(`m${from + i}`))

  it(`keeps only the newest ${MESSAGE_CAP} lines of a snapshot and of the live feed`, () => {
    const env = inRoom({ recentMessages: many(600) })
    expect(env.session.messages).toHaveLength(MESSAGE_CAP)
    expect(env.session.messages[0].id).toBe('m100')
    for (const m of many(3, 600)) env.serverSends('chat:message', m)
    expect(env.session.messages).toHaveLength(MESSAGE_CAP)
    expect(env.session.messages[0].id).toBe('m103')
    expect(env.session.messages[MESSAGE_CAP - 1].id).toBe('m602')
  })
})

describe('the view', () => {
  it('is reactive to every concern’s fields, derived ones included, and refuses writes', () => {
    const env = inRoom()
    const seen = computed(() => `${env.session.state}:${env.session.userCount}:${env.session.micSpeakerId}:${env.session.design?.title}`)
    expect(seen.value).toBe('in-room:3:null:undefined')
    env.serverSends('room:user-joined', { user: member('c') })
    env.serverSends('voice:floor-state', { speakerClientIds: ['c'] })
    env.serverSends('room:design-updated', { design: { title: 'New' } })
    expect(seen.value).toBe('in-room:4:c:New')

    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    ;(env.session as { state: string }).state = 'left'
    ;(env.session as { users: RoomUser[] }).users = []
    warn.mockRestore()
    expect([env.session.state, env.session.userCount]).toEqual(['in-room', 4])
  })
})
