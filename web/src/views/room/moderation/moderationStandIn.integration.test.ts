// @vitest-environment node
// Staff actions from room session stores to the stand-in over real sockets: the stand-in gates them by the
// rights of each window's room token, ranks a root above the owner, keeps mutes per channel until they end and
// writes every action into the room's admin reports.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest'
import { startRealtimeStandIn } from '../../../../../service/src/realtime/testing.mjs'
import { createRoomSession, createSocketConnection, type AckReply } from '@/realtime'

const ROOM = 1
const STAFF = { kickout: true, blockMachine: true, muteUsers: true, sortMicList: true, clearText: true, broadcast: true }

function seededStore() {
  return {
    db: {
      rooms: [{ id: ROOM, name: 'Damascus Nights', owner: 'Abu Fares', capacity: 20, settings: { voice: { maxDuplexSpeakers: 1 } } }],
      presence: [] as Array<Record<string, unknown>>,
      bans: [] as Array<Record<string, unknown>>,
      adminReports: [] as Array<Record<string, unknown>>,
      roomAccounts: [
        { id: 1, roomId: ROOM, username: 'Hala', type: 'admin', permissions: STAFF },
        { id: 2, roomId: ROOM, username: 'Mira', type: 'admin', permissions: STAFF },
        { id: 3, roomId: ROOM, username: 'Rami', type: 'member', permissions: {} },
      ],
      roots: [{ id: 9, name: 'dn_root', isParent: true, room: 'Damascus Nights' }],
    },
    tokens: new Map<string, Record<string, unknown>>([
      ['t-owner', { kind: 'room', roomId: ROOM, type: 'owner' }],
      ['t-root', { kind: 'room', roomId: ROOM, type: 'root', rootId: 9 }],
      ['t-hala', { kind: 'room', roomId: ROOM, type: 'admin', accountId: 1 }],
      ['t-mira', { kind: 'room', roomId: ROOM, type: 'admin', accountId: 2 }],
      ['t-rami', { kind: 'room', roomId: ROOM, type: 'member', accountId: 3 }],
    ]),
  }
}

let standIn: Awaited<ReturnType<typeof startRealtimeStandIn>>
let store: ReturnType<typeof seededStore>
const windows: Array<{ close(): void }> = []

beforeAll(async () => {
  store = seededStore()
  standIn = await startRealtimeStandIn(store)
})
afterAll(async () => {
  for (const w of windows) w.close()
  await standIn.close()
})

const until = (check: () => void, timeout = 5_000) => vi.waitFor(check, { timeout, interval: 20 })
const ask = (send: (ack: (reply: AckReply) => void) => void) => new Promise<AckReply>((resolve) => send(resolve))
const code = (reply: AckReply) => (reply.ok ? 'ok' : reply.error.code)

/** A room window signed in with `token` (a guest without one). */
async function enter(clientId: string, token: string | null, type = 'guest') {
  const connection = createSocketConnection({ url: `${standIn.url}/v1`, clientId, fingerprint: async () => `fp-${clientId}`, roomToken: () => token })
  const session = createRoomSession(connection, { setKeepAwake: () => undefined })
  windows.push({ close: () => connection.disconnect() })
  const heard: Array<[string, unknown]> = []
  connection.socket.onAny((event: string, payload: unknown) => heard.push([event, payload]))
  const reply = await ask((ack) => session.join({ roomId: ROOM, user: { username: clientId, avatar: 1, type } }, ack))
  expect(reply).toEqual({ ok: true })
  await until(() => expect(session.state).toBe('in-room'))
  return { clientId, session, socket: connection.socket, heard }
}

describe('staff actions at the stand-in', () => {
  let owner: Awaited<ReturnType<typeof enter>>
  let root: Awaited<ReturnType<typeof enter>>
  let hala: Awaited<ReturnType<typeof enter>>
  let mira: Awaited<ReturnType<typeof enter>>
  let rami: Awaited<ReturnType<typeof enter>>

  it('gates by the room token’s rank, a root above the owner', async () => {
    owner = await enter('owner', 't-owner', 'owner')
    root = await enter('root', 't-root', 'root')
    hala = await enter('hala', 't-hala', 'admin')
    mira = await enter('mira', 't-mira', 'admin')
    rami = await enter('rami', 't-rami', 'member')
    const guest = await enter('guest', null)

    expect(
      await Promise.all([
        ask((ack) => owner.session.kick('root', ack)),
        ask((ack) => hala.session.kick('mira', ack)),
        ask((ack) => hala.session.muteUser({ targetClientId: 'owner', channels: { text: true }, durationSec: 0 }, ack)),
        ask((ack) => guest.session.kick('rami', ack)),
        ask((ack) => rami.session.sendWarning('guest', 'hey', ack)),
        ask((ack) => hala.session.banUser({ targetClientId: 'rami', banScope: 'device', durationSec: 0, rootTier: true }, ack)),
      ]).then((replies) => replies.map(code)),
    ).toEqual(['KICK_FORBIDDEN', 'KICK_FORBIDDEN', 'FORBIDDEN', 'KICK_FORBIDDEN', 'FORBIDDEN', 'FORBIDDEN'])

    expect(code(await ask((ack) => root.session.kick('guest', ack)))).toBe('ok')
    await until(() => expect(guest.heard.map(([e]) => e)).toContain('chat:kicked'))
    await until(() => expect(owner.session.users.map((u) => u.clientId)).not.toContain('guest'))
  })

  it('keeps a mute per channel until it ends, refusing what it covers, and shows it in the room’s state', async () => {
    // Long enough that a busy machine still checks the refusals while the mute holds.
    const reply = await ask((ack) => hala.session.muteUser({ targetClientId: 'rami', channels: { text: true, voice: true }, durationSec: 3 }, ack))
    expect(reply).toEqual({ ok: true })
    await until(() => expect(owner.session.users.find((u) => u.clientId === 'rami')?.mutes).toMatchObject({ text: true, voice: true, private: false }))
    expect(owner.heard.find(([e]) => e === 'chat:user-mutes-updated')?.[1]).toMatchObject({
      clientId: 'rami',
      action: 'mute',
      actorUsername: 'Hala',
      targetUsername: 'Rami',
      durationSec: 3,
    })
    expect(code(await ask((ack) => rami.session.sendMessage('let me talk', null, null, null, ack)))).toBe('TEXT_MUTED')
    expect(code(await ask((ack) => rami.session.toggleMic(ack)))).toBe('VOICE_MUTED')
    expect(code(await ask((ack) => rami.session.sendDM('hala', 'psst', null, null, null, ack)))).toBe('ok')
    expect(standIn.realtime.snapshot().mutes).toEqual([
      expect.objectContaining({ roomId: ROOM, clientId: 'rami', channels: { text: true, voice: true, private: false, webcam: false } }),
    ])

    // The mute ends by itself: no actor, so the room shows no notice for it.
    await until(() => expect(rami.session.you?.mutes).toMatchObject({ text: false, voice: false }), 10_000)
    expect(rami.heard.filter(([e]) => e === 'chat:user-mutes-updated').map(([, p]) => (p as { action: string }).action)).toEqual(['mute', 'expired'])
    expect(code(await ask((ack) => rami.session.sendMessage('thanks', null, null, null, ack)))).toBe('ok')
    expect(standIn.realtime.snapshot().mutes).toEqual([])
  })

  it('sends a warning to its target only, moves the floor with an audit, and reports every action', async () => {
    await ask((ack) => hala.session.sendWarning('rami', '  mind the rules  ', ack))
    await until(() => expect(rami.heard).toContainEqual(['chat:warning', { content: 'mind the rules', actorUsername: 'Hala' }]))
    expect([owner, mira].flatMap((w) => w.heard.filter(([e]) => e === 'chat:warning'))).toEqual([])

    await ask((ack) => rami.session.toggleMic(ack))
    await ask((ack) => mira.session.toggleMic(ack))
    await until(() => expect(owner.session.micQueueIds).toEqual(['mira']))
    expect(code(await ask((ack) => hala.session.mergeSpeaker('mira', ack)))).toBe('MERGE_DECLINED')
    expect(code(await ask((ack) => hala.session.giveMicTo('mira', ack)))).toBe('ok')
    await until(() => expect(owner.session.micSpeakerIds).toEqual(['mira']))
    expect(code(await ask((ack) => hala.session.setSpeakerTime({ durationSec: 0, targetClientId: 'mira' }, ack)))).toBe('FORBIDDEN')
    expect(code(await ask((ack) => owner.session.setSpeakerTime({ durationSec: 0, targetClientId: 'mira' }, ack)))).toBe('ok')
    await until(() => expect(owner.session.micDurationSec).toBe(0))
    const audits = owner.heard.filter(([e]) => e === 'voice:floor-audit').map(([, p]) => p)
    expect(audits).toEqual([
      { action: 'give-mic', actorUsername: 'Hala', targetUsername: 'Mira' },
      { action: 'unlimited-time', actorUsername: 'Abu Fares', targetUsername: 'Mira', seconds: 0 },
    ])

    expect(code(await ask((ack) => root.session.banUser({ targetClientId: 'rami', banScope: 'device', durationSec: 0, rootTier: true }, ack)))).toBe('ok')
    await until(() => expect(owner.session.users.map((u) => u.clientId)).not.toContain('rami'))
    expect(store.db.bans).toEqual([expect.objectContaining({ targetUsername: 'Rami', targetFingerprint: 'fp-rami', banScope: 'device', expiresAt: null, creatorRootId: 9 })])

    // Newest first; the root-tier ban stays out of the room's own reports.
    expect(store.db.adminReports.map((r) => `${r.admin_username}/${r.admin_type} ${r.action_type} ${r.target_username}`)).toEqual([
      'Abu Fares/owner unlimited_mic_time Mira',
      'Hala/admin give_mic Mira',
      'Hala/admin warning Rami',
      'Hala/admin mute Rami',
      'dn_root/root kick guest',
    ])
  })
})
