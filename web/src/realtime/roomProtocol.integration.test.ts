// @vitest-environment node
// The realtime client against the stand-in's realtime side over real sockets: the window's connection and the
// room session store, driven the way room windows and the launcher drive them.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest'
import { watch } from 'vue'
import { startRealtimeStandIn } from '../../../service/src/realtime/testing.mjs'
import type { AckReply, ChatMessage } from './model'
import { createRoomSession } from './roomSession'
import { createSocketConnection, useSocketEvent, type ConnectionStatus } from './socket'

const ROOM = 1
const GATED_ROOM = 2
const voice = { whoCanTalk: 'all', durationGuest: 1, durationMember: 0, durationAdmin: 300, durationSuperAdmin: 0, durationMaster: 0, maxDuplexSpeakers: 2 }
const advanced = { allowAddingMasters: true, allowChangingRoomSettings: true, roomLock: 'open', lockReason: '', disableAvatars: false, deactivateUrls: false }
const roomRecord = (id: number, name: string, lock = 'open') => ({
  id,
  name,
  country_id: 1,
  capacity: 10,
  settings: {
    design: { titleBarColor: '#eaeefb', backColor: '#e3ebfb', frameColor: '#e3ebfb', borderColor: '#013a92', fontColor: '#0a2881', title: null, welcome: null, mobileTheme: 1 },
    voice: { ...voice },
    webcam: { whoCanPublish: 'all', videoQuality: 'high' },
    private: { whoCanDm: 'all' },
    advanced: { ...advanced, roomLock: lock },
  },
})

/**
 * Two rooms; an admin account with its room token, left in the room by an earlier session; a member present
 * without a live client; and one banned device.
 */
function seededStore() {
  const permissions = { kickout: true, muteUsers: true, roomSettings: true, controlPanel: true }
  return {
    db: {
      rooms: [roomRecord(ROOM, 'Damascus Nights'), roomRecord(GATED_ROOM, 'Quiet Corner', 'gate')],
      presence: [
        { roomId: ROOM, clientId: 'seed-hala', username: 'Hala', type: 'admin', ip: '10.0.0.2', location: 'SY', joinedAt: '2024-01-01T00:00:00Z' },
        { roomId: ROOM, clientId: 'seed-zed', username: 'Zed', type: 'guest', ip: '10.0.0.3', location: 'SY', joinedAt: '2024-01-01T00:00:00Z' },
      ] as Array<Record<string, unknown>>,
      bans: [{ roomId: ROOM, kind: 'user', banScope: 'device', targetFingerprint: 'fp-banned', targetIp: null, expiresAt: null }],
      roomAccounts: [
        { id: 2, roomId: ROOM, username: 'Hala', type: 'admin', permissions },
        { id: 3, roomId: GATED_ROOM, username: 'Reem', type: 'admin', permissions },
      ],
      roots: [],
    },
    tokens: new Map<string, Record<string, unknown>>([
      ['token-hala', { kind: 'room', roomId: ROOM, type: 'admin', accountId: 2, username: 'Hala' }],
      ['token-reem', { kind: 'room', roomId: GATED_ROOM, type: 'admin', accountId: 3, username: 'Reem' }],
    ]),
  }
}

let standIn: Awaited<ReturnType<typeof startRealtimeStandIn>>
const clients: Array<{ close(): void }> = []

beforeAll(async () => {
  standIn = await startRealtimeStandIn(seededStore(), { rejoinGraceMs: 30_000, gateTimeoutMs: 30_000 })
})

afterAll(async () => {
  for (const c of clients) c.close()
  await standIn.close()
})

/** A window: its own connection (client id, fingerprint, room token source) and its own room session. */
function windowOf(clientId: string, { roomToken = null as string | null, fingerprint = `fp-${clientId}` } = {}) {
  let token = roomToken
  const connection = createSocketConnection({
    url: `${standIn.url}/v1`,
    clientId,
    fingerprint: async () => fingerprint,
    roomToken: () => token,
  })
  const session = createRoomSession(connection, { setKeepAwake: () => undefined })
  const w = {
    clientId,
    connection,
    session,
    setRoomToken: (next: string | null) => (token = next),
    close: () => connection.disconnect(),
  }
  clients.push(w)
  return w
}

type Window = ReturnType<typeof windowOf>

function ask<R extends object = Record<string, unknown>>(send: (ack: (reply: AckReply<R>) => void) => void) {
  return new Promise<AckReply<R>>((resolve) => send(resolve))
}

const until = (check: () => void, timeout = 5_000) => vi.waitFor(check, { timeout, interval: 20 })

async function enter(w: Window, username: string, type = 'guest', roomId = ROOM) {
  const reply = await ask((ack) => w.session.join({ roomId, user: { username, avatar: 2, type } }, ack))
  if (reply.ok) await until(() => expect(w.session.state).toBe('in-room'))
  return reply
}

const last = <T>(list: readonly T[]): T | undefined => list[list.length - 1]
const ids = (w: Window) => w.session.users.map((u) => u.clientId)
const handshakes = (clientId: string) =>
  standIn.realtime.recorder.list({ clientId, event: 'connection' }).map((r) => r.payload)

describe('the room protocol against the stand-in', () => {
  let alice: Window
  let hala: Window
  let bob: Window

  it('joins with the handshake identity and a snapshot, and announces the newcomer', async () => {
    alice = windowOf('alice')
    expect(await enter(alice, 'Alice')).toEqual({ ok: true })
    expect(handshakes('alice')).toEqual([{ token: null, clientId: 'alice', fingerprint: 'fp-alice', roomToken: null }])
    expect(alice.session.you).toMatchObject({ clientId: 'alice', username: 'Alice', type: 'guest', avatar: 2, fingerprint: 'fp-alice' })
    expect(alice.session.voice?.maxDuplexSpeakers).toBe(2)
    expect(ids(alice)).toEqual(['seed-hala', 'seed-zed', 'alice'])

    hala = windowOf('hala', { roomToken: 'token-hala' })
    expect(await enter(hala, 'ignored', 'admin')).toEqual({ ok: true })
    expect(hala.session.you).toMatchObject({ username: 'Hala', type: 'admin', permissions: expect.objectContaining({ roomSettings: true }) })
    // The account's stale record gives way to its new session instead of making its own name "taken".
    await until(() => expect(ids(alice)).toEqual(['seed-zed', 'alice', 'hala']))

    bob = windowOf('bob')
    await enter(bob, 'Bob')
    await until(() => expect(ids(hala)).toEqual(['seed-zed', 'alice', 'hala', 'bob']))
  })

  it.each<[string, () => Window, string, string, string]>([
    ['a rank claimed without a room login', () => windowOf('mallory'), 'Mallory', 'owner', 'ROOM_AUTH_REQUIRED'],
    ['a name in use, in any letter case', () => windowOf('copycat'), 'ALICE', 'guest', 'USERNAME_TAKEN'],
    ['a banned device', () => windowOf('eve', { fingerprint: 'fp-banned' }), 'Eve', 'guest', 'ROOM_BAN_DEVICE'],
  ])('refuses %s', async (_name, open, username, type, code) => {
    const w = open()
    const reply = await enter(w, username, type)
    expect(reply.ok).toBe(false)
    expect(reply.error?.code).toBe(code)
    expect(w.session.state).toBe('joining')
  })

  it('answers the launcher\'s pre-join checks', async () => {
    const launcher = windowOf('launcher', { fingerprint: 'fp-banned' })
    await launcher.connection.connect()
    const socket = launcher.connection.socket
    expect(await ask((ack) => socket.emit('room:check-username', { roomId: ROOM, username: 'bOb' }, ack))).toEqual({ taken: true })
    expect(await ask((ack) => socket.emit('room:check-username', { roomId: ROOM, username: 'Nadia' }, ack))).toEqual({ taken: false })
    expect(await ask((ack) => socket.emit('room:check-ban', { roomId: ROOM }, ack))).toEqual({
      banned: true,
      error: { message: 'This device is banned from this room.' },
    })
  })

  it('shares the floor: grant, duplex up to the room\'s limit, queue, release, turn by rank', async () => {
    const floorOf = (w: Window) => ({ speakers: w.session.micSpeakerIds, queue: w.session.micQueueIds })
    expect(await ask((ack) => alice.session.toggleMic(ack))).toEqual({ ok: true })
    await until(() => expect(floorOf(bob)).toEqual({ speakers: ['alice'], queue: [] }))
    expect(bob.session.micDurationSec).toBe(1)

    await ask((ack) => hala.session.toggleMic(ack))
    await ask((ack) => bob.session.toggleMic(ack))
    await until(() => expect(floorOf(alice)).toEqual({ speakers: ['alice', 'hala'], queue: ['bob'] }))
    expect(alice.session.duplexActive).toBe(true)

    await ask((ack) => alice.session.toggleMic(ack))
    await until(() => expect(floorOf(hala)).toEqual({ speakers: ['hala', 'bob'], queue: [] }))
    expect(hala.session.micDurationSec).toBe(300)
    expect(hala.session.micGrantedAt).toEqual(expect.any(Number))

    await ask((ack) => bob.session.releaseMic(ack))
    await ask((ack) => hala.session.releaseMic(ack))
    await until(() => expect(floorOf(alice)).toEqual({ speakers: [], queue: [] }))
  })

  it('ends a guest\'s one-second turn by itself', async () => {
    const audits: unknown[] = []
    useSocketEvent('voice:floor-audit', (p) => audits.push(p), hala.connection.socket)
    await ask((ack) => bob.session.toggleMic(ack))
    await until(() => expect(hala.session.micSpeakerIds).toEqual(['bob']))
    await until(() => expect(hala.session.micSpeakerIds).toEqual([]))
    expect(audits).toContainEqual(expect.objectContaining({ action: 'mic-expired', targetUsername: 'Bob' }))
  })

  it('relays public messages to everyone, private ones to the two members only, with likes and typing', async () => {
    const halaDms: ChatMessage[] = []
    const bobDms: ChatMessage[] = []
    useSocketEvent<ChatMessage>('chat:dm-message', (m) => halaDms.push(m), hala.connection.socket)
    useSocketEvent<ChatMessage>('chat:dm-message', (m) => bobDms.push(m), bob.connection.socket)

    const sent = await ask<{ data: { id: string } }>((ack) => alice.session.sendMessage('  hello  ', null, null, { textBold: true }, ack))
    expect(sent.ok).toBe(true)
    const id = sent.ok ? sent.data.id : ''
    await until(() => expect(last(bob.session.messages)).toMatchObject({ id, content: 'hello', textBold: true, user: { clientId: 'alice', username: 'Alice' } }))

    await ask((ack) => alice.session.sendDM('bob', 'psst', null, null, null, ack))
    await ask((ack) => alice.session.sendMessage('after the secret', null, null, null, ack))
    await until(() => expect(last(hala.session.messages)?.content).toBe('after the secret'))
    await until(() => expect(bobDms).toEqual([expect.objectContaining({ content: 'psst', to: 'bob', from: { clientId: 'alice', username: 'Alice' } })]))
    expect(halaDms).toEqual([])

    await ask((ack) => hala.session.toggleMessageLike(id, ack))
    await until(() => expect(alice.session.messageLikes.get(id)).toEqual({ count: 1, likers: [{ clientId: 'hala', username: 'Hala' }] }))

    alice.session.sendTyping(true)
    await until(() => expect(bob.session.typingClientIds.has('alice')).toBe(true))
    alice.session.sendTyping(false)
    await until(() => expect(bob.session.typingClientIds.has('alice')).toBe(false))
  })

  it('applies a settings update from staff for everyone and refuses it from a guest', async () => {
    expect(await ask((ack) => hala.session.updateRoomDesign({ title: 'New title' }, ack))).toMatchObject({ ok: true })
    await until(() => expect(alice.session.design?.title).toBe('New title'))
    const refused = await ask((ack) => alice.session.updateRoomVoice({ maxDuplexSpeakers: 5 }, ack))
    expect(refused.ok ? null : refused.error.code).toBe('SETTINGS_FORBIDDEN')
  })

  it('lets a member leave and tells the lobby the new count', async () => {
    const lobby = windowOf('lobby-window')
    const occupancy: Array<Record<string, unknown>> = []
    useSocketEvent('lobby:occupancy', (p: Record<string, unknown>) => occupancy.push(p), lobby.connection.socket)
    await lobby.connection.connect()
    await until(() => expect(lobby.connection.status.value).toBe('connected'))

    bob.session.leave()
    expect(bob.session.state).toBe('left')
    await until(() => expect(ids(alice)).toEqual(['seed-zed', 'alice', 'hala']))
    await until(() => expect(occupancy).toContainEqual(expect.objectContaining({ roomId: ROOM, userCount: 3, delta: -1 })))
  })

  it('survives a forced disconnect: reconnects with the identity of the last connect and rejoins its place', async () => {
    const seen: ConnectionStatus[] = []
    watch(alice.connection.status, (s) => seen.push(s), { flush: 'sync' })
    alice.setRoomToken('token-written-later')
    const halaLeft: unknown[] = []
    useSocketEvent('room:user-left', (p) => halaLeft.push(p), hala.connection.socket)
    const since = last(standIn.realtime.recorder.list())?.seq ?? 0

    expect(standIn.realtime.disconnect({ clientId: 'alice', refuseMs: 1_500 })).toBe(1)
    await until(() => expect(alice.session.state).toBe('reconnecting'))
    await until(() => expect(alice.session.state).toBe('in-room'), 15_000)

    expect(seen.slice(0, 2)).toEqual(['disconnected', 'reconnecting'])
    expect(last(seen)).toBe('connected')
    const after = standIn.realtime.recorder.list({ since, clientId: 'alice' })
    expect(after.filter((r) => r.event === 'connection').map((r) => r.payload.roomToken)).toEqual([null])
    expect(after.map((r) => r.event)).toContain('conn:rejoin')
    expect(after.map((r) => r.event)).not.toContain('room:join')
    expect(halaLeft).toEqual([])
    expect(ids(alice)).toEqual(['seed-zed', 'alice', 'hala'])
    expect(alice.session.messages.some((m) => m.content === 'hello')).toBe(true)
  }, 20_000)

  it('after a fresh connect presents the token read then; a refused rejoin falls back to room:join', async () => {
    const since = last(standIn.realtime.recorder.list())?.seq ?? 0
    alice.connection.disconnect()
    expect(alice.connection.status.value).toBe('idle')
    expect(alice.session.state).toBe('reconnecting')
    await alice.connection.connect()
    await until(() => expect(alice.session.state).toBe('in-room'))
    const after = standIn.realtime.recorder.list({ since, clientId: 'alice' })
    expect(after.find((r) => r.event === 'connection')?.payload.roomToken).toBe('token-written-later')
    // The service holds the place for the identity it was taken with: the new token makes it a fresh join.
    expect(after.map((r) => r.event)).toEqual(['connection', 'conn:rejoin', 'room:join'])
    expect(alice.session.reconnectStartedAt).toBe(0)
  })

  it('holds entry to a gated room until staff decide', async () => {
    const reem = windowOf('reem', { roomToken: 'token-reem' })
    await enter(reem, 'Reem', 'admin', GATED_ROOM)
    const requests: Array<{ requestId: string; username: string }> = []
    useSocketEvent('room:join-request-new', (r: { requestId: string; username: string }) => requests.push(r), reem.connection.socket)

    const nadia = windowOf('nadia')
    const pending: unknown[] = []
    useSocketEvent('room:join-request-pending', (p) => pending.push(p), nadia.connection.socket)
    const answer = ask((ack) => nadia.session.join({ roomId: GATED_ROOM, user: { username: 'Nadia', avatar: 1, type: 'guest' } }, ack))
    await until(() => expect(requests).toEqual([expect.objectContaining({ username: 'Nadia' })]))
    expect(pending).toHaveLength(1)

    expect(await ask((ack) => reem.session.approveJoinRequest(requests[0].requestId, ack))).toEqual({ ok: true })
    expect(await answer).toEqual({ ok: true })
    await until(() => expect(nadia.session.state).toBe('in-room'))
  })
})

describe('the realtime control interface', () => {
  const control = (path: string, body?: unknown, method = 'POST') =>
    fetch(`${standIn.url}/__control/realtime${path}`, {
      method,
      headers: { 'Content-Type': 'application/json', 'X-Korvex-Control': '1' },
      body: body === undefined ? undefined : JSON.stringify(body),
    }).then((r) => r.json())

  it('refuses changes without its header', async () => {
    const res = await fetch(`${standIn.url}/__control/realtime/reset`, { method: 'POST' })
    expect(res.status).toBe(403)
  })

  it('scripts answers, holds one until released, pushes events and reports what arrived', async () => {
    const w = windowOf('scripted')
    await enter(w, 'Scripted')

    await control('/answers', { event: 'voice:request-mic', mode: 'reply', reply: { ok: false, error: { code: 'MIC_COOLDOWN', cooldownMs: 4500 } } })
    expect(await ask((ack) => w.session.toggleMic(ack))).toEqual({ ok: false, error: { code: 'MIC_COOLDOWN', cooldownMs: 4500 } })

    await control('/answers', { event: 'room:check-username', mode: 'hold', clientId: 'scripted' })
    let answered = false
    const held = ask((ack) => w.connection.socket.emit('room:check-username', { roomId: ROOM, username: 'Nobody' }, ack)).then((r) => {
      answered = true
      return r
    })
    await until(() => expect(standIn.realtime.recorder.heldCount()).toBe(1))
    expect(answered).toBe(false)
    expect(await control('/answers/release', { event: 'room:check-username' })).toEqual({ ok: true, released: 1 })
    expect(await held).toEqual({ taken: false })

    expect(await control('/push', { clientId: 'scripted', event: 'chat:ignore-list', payload: { ignored: ['bob'] } })).toEqual({ ok: true, delivered: 1 })
    await until(() => expect([...w.session.ignoredClientIds]).toEqual(['bob']))

    const received = await control('/received?clientId=scripted&event=voice:request-mic', undefined, 'GET')
    expect(received).toEqual([expect.objectContaining({ clientId: 'scripted', event: 'voice:request-mic', payload: {} })])
  })
})

describe('ids the service sends as numbers', () => {
  it('are read as the same ids in text by every event and answer of the room', async () => {
    const w = windowOf('numbers')
    await enter(w, 'Numbers')
    const push = (event: string, payload: unknown) => standIn.realtime.push({ clientId: 'numbers', event, payload })

    push('room:user-joined', { user: { clientId: 42, username: 'Answer', type: 'guest', avatar: 1, vip: { id: 7, typeWeight: 'bold' } } })
    push('chat:typing-user', { clientId: 42, typing: true })
    push('voice:floor-state', { speakerClientIds: [42], speakerProducerIds: { 42: 9001 }, queueClientIds: [43] })
    push('webcam:started', { publisherClientId: 42, producerId: 9002 })
    push('chat:message-likes-updated', { messageId: 5, count: 1, likers: [{ clientId: 42, username: 'Answer' }] })
    await until(() => expect(w.session.webcamPublishers.get('42')).toBe('9002'))
    expect(last(w.session.users)).toMatchObject({ clientId: '42', vip: { id: 7 } })
    expect(w.session.typingClientIds.has('42')).toBe(true)
    expect([w.session.micSpeakerIds, w.session.micQueueIds, w.session.micProducerId]).toEqual([['42'], ['43'], '9001'])
    expect(w.session.messageLikes.get('5')).toEqual({ count: 1, likers: [{ clientId: '42', username: 'Answer' }] })
    // The room keeps the number the REST service names it by.
    expect(w.session.room?.id).toBe(ROOM)

    push('room:user-left', { clientId: 42 })
    push('webcam:stopped', { publisherClientId: 42 })
    await until(() => expect(w.session.users.map((u) => u.clientId)).not.toContain('42'))
    expect([w.session.typingClientIds.has('42'), w.session.webcamPublishers.has('42')]).toEqual([false, false])

    standIn.realtime.recorder.script({ event: 'chat:send', mode: 'reply', reply: { ok: true, data: { id: 77 } }, clientId: 'numbers' })
    expect(await ask((ack) => w.session.sendMessage('counted', null, null, null, ack))).toEqual({ ok: true, data: { id: '77' } })
  })
})

describe('a chat line sent as the connection drops', () => {
  it('that never reached the room is answered as lost once the room is back, and is not sent again', async () => {
    const w = windowOf('dropper')
    await enter(w, 'Dropper')
    const since = last(standIn.realtime.recorder.list())?.seq ?? 0
    const answers: Array<[string, AckReply<{ data: { id: string } }>]> = []
    const send = (text: string) => w.session.sendMessage(text, null, null, null, (reply: AckReply<{ data: { id: string } }>) => answers.push([text, reply]))

    // The line reaches the socket but never the room, and the connection drops before any answer.
    standIn.realtime.recorder.script({ event: 'chat:send', mode: 'drop', clientId: 'dropper' })
    send('never arrived')
    await until(() => expect(standIn.realtime.recorder.list({ since, clientId: 'dropper', event: 'chat:send' })).toHaveLength(1))
    expect(standIn.realtime.disconnect({ clientId: 'dropper', refuseMs: 500 })).toBe(1)
    await until(() => expect(w.session.state).toBe('reconnecting'))
    await until(() => expect(w.session.state).toBe('in-room'), 15_000)

    expect(answers).toEqual([['never arrived', { ok: false, error: { code: 'CONNECTION_LOST', message: '' } }]])
    expect(standIn.realtime.recorder.list({ since, clientId: 'dropper', event: 'chat:send' })).toHaveLength(1)
    expect(w.session.messages.some((m) => m.content === 'never arrived')).toBe(false)
  }, 20_000)
})
