// @vitest-environment node
// Registered names in a room of the stand-in, over real sockets: profile views and likes reach only the VIP
// concerned, profile changes reach the room as stored (never as a client claims them), and points move
// between the profiles' owners with the refusals the room window reads.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { startRealtimeStandIn } from '../../../service/src/realtime/testing.mjs'
import type { AckReply } from './model'
import { createRoomSession } from './roomSession'
import { createSocketConnection, useSocketEvent } from './socket'

const ROOM = 1
const roomRecord = { id: ROOM, name: 'Damascus Nights', country_id: 1, capacity: 10, settings: {} }

function seededStore() {
  return {
    db: {
      rooms: [roomRecord],
      presence: [] as Array<Record<string, unknown>>,
      bans: [],
      roomAccounts: [],
      roots: [],
      pauseFlags: [{ setting_key: 'send_points', is_paused: false, message: null }],
      vipTypes: [{ id: 1, name: 'Gold', logo: '/uploads/vip-types/gold.svg', weight: 'bold' }],
      vipProfiles: [
        { id: 1, vip_name: 'Nora', user_id: 1, vip_type_id: 1, about: 'Stored motto', bio: '', background: 'r2.png', logo: null },
        { id: 3, vip_name: 'Zain', user_id: 2, vip_type_id: 1, about: '', bio: '', background: '', logo: null },
      ],
      customers: [
        { id: 1, username: 'Sara', points: 100, giftable_points: 60, deleted: false },
        { id: 2, username: 'Khaled', points: 10, giftable_points: 0, deleted: false },
      ],
      transactions: [] as Array<Record<string, unknown>>,
    },
    tokens: new Map<string, Record<string, unknown>>([
      ['token-nora', { kind: 'room', roomId: ROOM, type: 'registered', vipId: 1, username: 'Nora' }],
      ['token-zain', { kind: 'room', roomId: ROOM, type: 'registered', vipId: 3, username: 'Zain' }],
    ]),
  }
}

type Store = ReturnType<typeof seededStore>
let store: Store
let standIn: Awaited<ReturnType<typeof startRealtimeStandIn>>

beforeAll(async () => {
  store = seededStore()
  standIn = await startRealtimeStandIn(store)
})
afterAll(() => standIn.close())

function windowOf(clientId: string, roomToken: string | null) {
  const connection = createSocketConnection({
    url: `${standIn.url}/v1`,
    clientId,
    fingerprint: async () => `fp-${clientId}-device`,
    roomToken: () => roomToken,
  })
  const session = createRoomSession(connection, { setKeepAwake: () => undefined })
  const heard: Array<[string, unknown]> = []
  for (const event of ['chat:profile-viewed', 'chat:profile-liked', 'chat:points-received', 'chat:points-transfer-notice', 'chat:user-vip-profile-updated'] as const) {
    useSocketEvent(event, (payload) => heard.push([event, payload]), connection.socket)
  }
  return { clientId, connection, session, heard, close: () => connection.disconnect() }
}

const ask = <R extends object = Record<string, unknown>>(send: (ack: (reply: AckReply<R>) => void) => void) =>
  new Promise<AckReply<R>>((resolve) => send(resolve))
const until = (check: () => void) => vi.waitFor(check, { timeout: 5_000, interval: 20 })

async function enter(clientId: string, username: string, roomToken: string | null) {
  const w = windowOf(clientId, roomToken)
  const reply = await ask((ack) => w.session.join({ roomId: ROOM, user: { username, avatar: 1, type: roomToken ? 'registered' : 'guest' } }, ack))
  expect(reply).toEqual({ ok: true })
  await until(() => expect(w.session.state).toBe('in-room'))
  return w
}

let nora: Awaited<ReturnType<typeof enter>>
let zain: typeof nora
let guest: typeof nora

beforeAll(async () => {
  nora = await enter('nora', 'Nora', 'token-nora')
  zain = await enter('zain', 'Zain', 'token-zain')
  guest = await enter('guest', 'Guest', null)
  await until(() => expect(nora.session.users).toHaveLength(3))
})
afterAll(() => [nora, zain, guest].forEach((w) => w.close()))

beforeEach(() => {
  for (const w of [nora, zain, guest]) w.heard.length = 0
})

describe('views and likes of a profile', () => {
  it('reach only the VIP viewed or liked, by the viewer’s name in the room', async () => {
    nora.session.notifyProfileView('zain')
    nora.session.notifyProfileLike('zain')
    guest.session.notifyProfileView('zain')
    nora.session.notifyProfileView('guest')
    await until(() => expect(zain.heard).toHaveLength(3))
    expect(zain.heard).toEqual([
      ['chat:profile-viewed', { viewerUsername: 'Nora' }],
      ['chat:profile-liked', { likerUsername: 'Nora' }],
      ['chat:profile-viewed', { viewerUsername: 'Guest' }],
    ])
    expect([...nora.heard, ...guest.heard]).toEqual([])
  })
})

describe('a VIP’s own profile changes', () => {
  it('reach the room as stored, whatever the client claims', async () => {
    const reply = await ask((ack) => nora.session.updateMyVipProfile({ about: '<img src=x onerror=alert(1)>', bio: 'claimed', logo: 'http://evil/' }, ack))
    expect(reply).toEqual({ ok: true })
    const patch = { about: 'Stored motto', bio: null, logo: null }
    await until(() => expect(guest.heard).toEqual([['chat:user-vip-profile-updated', { clientId: 'nora', patch }]]))
    await until(() => expect(zain.session.users.find((u) => u.clientId === 'nora')?.vip).toMatchObject(patch))
  })

  it('are refused to a member without a VIP profile', async () => {
    const reply = await ask((ack) => guest.session.updateMyVipProfile({ about: 'x' }, ack))
    expect(reply).toMatchObject({ ok: false, error: { code: 'NOT_VIP' } })
  })
})

describe('points between VIPs', () => {
  const send = (from: typeof nora, targetClientId: string, amount: number, note = '', showInRoom = true) =>
    ask<{ newBalance?: number }>((ack) => from.session.sendPoints({ targetClientId, amount, note, showInRoom }, ack))

  it('move from the sender’s owner to the receiver’s, are recorded as the supporters list reads them, and are announced', async () => {
    expect(await send(nora, 'zain', 40, '  thanks  ')).toEqual({ ok: true, newBalance: 60 })
    expect(store.db.customers.map((c) => [c.points, c.giftable_points])).toEqual([
      [60, 20],
      [50, 0],
    ])
    expect(store.db.transactions.map((t) => [t.user_id, t.amount, t.description])).toEqual([
      [1, -40, ''],
      [2, 40, 'Points received from Nora for Zain: thanks'],
    ])
    await until(() => expect(zain.heard).toHaveLength(2))
    expect(zain.heard).toEqual([
      ['chat:points-received', { fromUsername: 'Nora', amount: 40, note: 'thanks' }],
      ['chat:points-transfer-notice', { fromUsername: 'Nora', toUsername: 'Zain', amount: 40 }],
    ])
    await until(() => expect(guest.heard).toHaveLength(1))
  })

  it.each([
    ['zero', 'zain', 0, 'INVALID_AMOUNT'],
    ['beyond the safe whole numbers', 'zain', Number.MAX_SAFE_INTEGER + 2, 'INVALID_AMOUNT'],
    ['more than the bought points', 'zain', 21, 'INSUFFICIENT_GIFTABLE_BALANCE'],
    ['a member without a VIP profile', 'guest', 5, 'TARGET_NOT_VIP'],
    ['a member who is not in the room', 'nobody', 5, 'TARGET_NOT_FOUND'],
    ['oneself', 'nora', 5, 'TARGET_NOT_FOUND'],
  ])('refuse %s, moving nothing', async (_case, target, amount, code) => {
    const before = JSON.stringify(store.db.customers)
    const reply = await send(nora, target, amount)
    expect(reply).toMatchObject({ ok: false, error: { code } })
    expect(JSON.stringify(store.db.customers)).toBe(before)
  })

  it('a refusal for want of bought points carries the figures to show', async () => {
    expect(await send(nora, 'zain', 21)).toEqual({
      ok: false,
      error: { code: 'INSUFFICIENT_GIFTABLE_BALANCE', message: 'You can only send points you bought.', currentBalance: 60, giftablePoints: 20 },
    })
  })

  it('a guest cannot give', async () => {
    expect(await send(guest, 'zain', 1)).toMatchObject({ ok: false, error: { code: 'NOT_VIP' } })
  })
})
