// @vitest-environment node
// Account notices and the login history at the stand-in, from room session stores over real sockets: only
// members who may manage accounts announce a change, the room hears it, the account's holder is re-ranked for
// everyone, and each stay in the room is written into the room's login history.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest'
import { startRealtimeStandIn } from '../../../../../service/src/realtime/testing.mjs'
import { createRoomSession, createSocketConnection, type AckReply } from '@/realtime'

const ROOM = 1

function seededStore() {
  return {
    db: {
      rooms: [{ id: ROOM, name: 'Damascus Nights', owner: 'Abu Fares', capacity: 20, settings: {} }],
      presence: [] as Array<Record<string, unknown>>,
      loginLogs: [] as Array<Record<string, unknown>>,
      roomAccounts: [
        { id: 1, roomId: ROOM, username: 'Hala', type: 'admin', permissions: { kickout: true } },
        { id: 2, roomId: ROOM, username: 'Omar', type: 'superadmin', permissions: { manageMembers: true } },
        { id: 3, roomId: ROOM, username: 'Rami', type: 'member', permissions: {} },
      ],
      roots: [],
    },
    tokens: new Map<string, Record<string, unknown>>([
      ['t-owner', { kind: 'room', roomId: ROOM, type: 'owner' }],
      ['t-hala', { kind: 'room', roomId: ROOM, type: 'admin', accountId: 1 }],
      ['t-omar', { kind: 'room', roomId: ROOM, type: 'superadmin', accountId: 2 }],
      ['t-rami', { kind: 'room', roomId: ROOM, type: 'member', accountId: 3 }],
    ]),
  }
}

let standIn: Awaited<ReturnType<typeof startRealtimeStandIn>>
let store: ReturnType<typeof seededStore>
const windows: Array<{ close(): void }> = []
let leaving: { leave(): void } | null = null

beforeAll(async () => {
  store = seededStore()
  standIn = await startRealtimeStandIn(store)
})
afterAll(async () => {
  for (const w of windows) w.close()
  await standIn.close()
})

const until = (check: () => void) => vi.waitFor(check, { timeout: 5_000, interval: 20 })
const ask = (send: (ack: (reply: AckReply) => void) => void) => new Promise<AckReply>((resolve) => send(resolve))

async function enter(username: string, token: string, type: string) {
  const connection = createSocketConnection({ url: `${standIn.url}/v1`, clientId: `c-${username}`, fingerprint: async () => `fp-${username}`, roomToken: () => token })
  const session = createRoomSession(connection, { setKeepAwake: () => undefined })
  windows.push({ close: () => connection.disconnect() })
  const heard: Array<[string, Record<string, unknown>]> = []
  connection.socket.onAny((event: string, payload: Record<string, unknown>) => heard.push([event, payload]))
  expect(await ask((ack) => session.join({ roomId: ROOM, user: { username, avatar: 1, type } }, ack))).toEqual({ ok: true })
  await until(() => expect(session.state).toBe('in-room'))
  return { session, heard }
}

describe('account notices and the login history at the stand-in', () => {
  it('passes on account changes from those who manage accounts, and re-ranks the holder', async () => {
    const owner = await enter('Abu Fares', 't-owner', 'owner')
    const omar = await enter('Omar', 't-omar', 'superadmin')
    const hala = await enter('Hala', 't-hala', 'admin')
    const rami = await enter('Rami', 't-rami', 'member')

    const refused = await ask((ack) => hala.session.broadcastAccountAction({ username: 'Rami', action: 'deleted' }, ack))
    expect(refused).toMatchObject({ ok: false, error: { code: 'FORBIDDEN' } })
    expect(await ask((ack) => omar.session.broadcastAccountAction({ username: 'Rami', action: 'moved' }, ack))).toMatchObject({ ok: false })

    expect(await ask((ack) => owner.session.broadcastAccountAction({ username: 'hala', action: 'updated', newType: 'superadmin' }, ack))).toEqual({ ok: true })
    await until(() => expect(rami.session.users.find((u) => u.username === 'Hala')?.type).toBe('superadmin'))
    expect(hala.heard).toContainEqual([
      'chat:user-rank-updated',
      { targetClientId: 'c-Hala', newType: 'superadmin', action: 'updated', actorUsername: 'Abu Fares' },
    ])
    expect(omar.heard).toContainEqual([
      'chat:account-action',
      { actorClientId: 'c-Abu Fares', actorUsername: 'Abu Fares', username: 'hala', action: 'updated', newType: 'superadmin' },
    ])

    expect(await ask((ack) => omar.session.broadcastAccountAction({ username: 'Rami', action: 'deleted' }, ack))).toEqual({ ok: true })
    await until(() =>
      expect(rami.heard).toContainEqual([
        'chat:user-rank-updated',
        { targetClientId: 'c-Rami', newType: 'guest', action: 'deleted', actorUsername: 'Omar' },
      ]),
    )
    await until(() => expect(owner.session.users.find((u) => u.username === 'Rami')?.type).toBe('guest'))
    leaving = rami.session
  })

  it('writes each stay into the login history, newest first, with the device', async () => {
    const rows = () => store.db.loginLogs
    expect(rows().map((r) => r.username)).toEqual(['Rami', 'Hala', 'Omar', 'Abu Fares'])
    expect(rows()[0]).toMatchObject({ roomId: ROOM, user_type: 'member', fingerprint: 'fp-Rami', logout_date: null, duration_seconds: null })
    leaving?.leave()
    await until(() => expect(rows()[0].logout_date).not.toBeNull())
    expect(rows()[0].duration_seconds).toBeGreaterThanOrEqual(0)
  })
})
