import { describe, expect, it } from 'vitest'
import type { RoomUser } from '@/realtime'
import { member, queueEntry } from '../testing/roomFixtures'
import { createMemberRowBuilder, type MemberSources } from './memberRows'

const sources = (users: RoomUser[], over: Partial<MemberSources> = {}): MemberSources => ({
  users,
  ownId: null,
  speakerIds: [],
  queueIds: [],
  mutedIds: new Set(),
  publishers: new Map(),
  typingIds: new Set(),
  ...over,
})

const order = (users: RoomUser[], over: Partial<MemberSources> = {}) =>
  createMemberRowBuilder()(sources(users, over)).map((r) => r.id)

describe('member list order', () => {
  const arrived = ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => member(id))

  it.each([
    ['nobody on the floor keeps arrival order', [], [], ['a', 'b', 'c', 'd', 'e', 'f']],
    ['speakers come first in arrival order, whatever the speaker list says', ['e', 'a', 'c'], [], ['a', 'c', 'e', 'b', 'd', 'f']],
    ['the queue follows the speakers in queue order', ['f'], queueEntry('e', 'b'), ['f', 'e', 'b', 'a', 'c', 'd']],
    ['a member both speaking and queued counts as speaker', ['d'], queueEntry('d', 'c'), ['d', 'c', 'a', 'b', 'e', 'f']],
    ['an id on the floor that is not a member is ignored', ['zz'], queueEntry('yy', 'b'), ['b', 'a', 'c', 'd', 'e', 'f']],
  ])('%s', (_case, speakerIds, queueIds, expected) => {
    expect(order(arrived, { speakerIds, queueIds })).toEqual(expected)
  })

  it('three speakers who arrived C, A, B stand at the top as C, A, B; queue [E, D] follows as E, D', () => {
    const users = ['c', 'a', 'b', 'd', 'e', 'x'].map((id) => member(id))
    expect(order(users, { speakerIds: ['a', 'b', 'c'], queueIds: queueEntry('e', 'd') })).toEqual(['c', 'a', 'b', 'e', 'd', 'x'])
  })
})

describe('member rows', () => {
  const build = (user: RoomUser, over: Partial<MemberSources> = {}) => createMemberRowBuilder()(sources([user], over))[0]

  it.each([
    ['Admin', 'admin', true, false],
    ['OWNER', 'owner', false, true],
    ['vip', 'guest', false, false],
    ['', 'guest', false, false],
    ['root', 'root', true, false],
  ])('type %j counts as %s (staff %s, owner %s)', (type, accountType, isAdmin, isRoomOwner) => {
    expect(build(member('a', { type }))).toMatchObject({ accountType, isAdmin, isRoomOwner })
  })

  it('a bold VIP carries logo, a known background and its bio', () => {
    const row = build(member('a', { vip: { id: 9, typeWeight: 'bold', logo: '/u/l.png', background: 'r22.png', about: 'hello' } }))
    expect(row).toMatchObject({ isVipProfile: true, isRegistered: true, vipNormal: false, vipId: 9, logo: '/u/l.png', background: 'r22.png', bio: 'hello' })
  })

  it('a background outside the known pictures is dropped', () => {
    const row = build(member('a', { vip: { id: 9, typeWeight: 'bold', background: '../../evil.png' } }))
    expect(row.background).toBeNull()
  })

  it('a normal VIP gets no background, logo or bio even when its record carries them', () => {
    const row = build(member('a', { vip: { id: 3, typeWeight: 'normal', logo: 'l.png', background: 'r2.png', about: 'x' } }))
    expect(row).toMatchObject({ isVipProfile: false, vipNormal: true, vipId: 3, logo: null, background: null, bio: '' })
  })

  it('reads the live sets: own row, floor, self-mute, webcam, typing', () => {
    const row = build(member('a'), {
      ownId: 'a',
      queueIds: ['a'],
      mutedIds: new Set(['a']),
      publishers: new Map([['a', 'p1']]),
      typingIds: new Set(['a']),
    })
    expect(row).toMatchObject({ isCurrent: true, micState: 'queued', isMuted: true, broadcastingWebcam: true, webcamProducerId: 'p1', isTyping: true })
  })

  it('keeps the row object of a member whose inputs did not change, and rebuilds the one that changed', () => {
    const build = createMemberRowBuilder()
    const users = [member('a'), member('b')]
    const first = build(sources(users))
    const second = build(sources(users, { speakerIds: ['b'] }))
    expect(second[1]).toBe(first[0])
    expect(second[0]).not.toBe(first[1])
    expect(second[0].micState).toBe('speaker')
  })

  it('a repeated client id draws once; a member who left and came back with a new record gets a new row', () => {
    const build = createMemberRowBuilder()
    const a = member('a')
    const b = member('b')
    expect(build(sources([a, b, { ...a, username: 'A twin' }])).map((r) => [r.id, r.name])).toEqual([
      ['a', a.username],
      ['b', b.username],
    ])
    const first = build(sources([a, b]))
    expect(build(sources([b])).map((r) => r.id)).toEqual(['b'])
    const back = build(sources([b, member('a', { username: 'Back' })]))
    expect(back[1]).not.toBe(first[0])
    expect(back.map((r) => [r.id, r.name, r.position])).toEqual([
      ['b', b.username, 0],
      ['a', 'Back', 1],
    ])
  })
})

describe('one member joining, leaving or changing', () => {
  const floor = { speakerIds: ['b'], queueIds: queueEntry('d', 'c') }
  const start = ['a', 'b', 'c', 'd', 'e'].map((id) => member(id))
  const fields = (rows: ReturnType<ReturnType<typeof createMemberRowBuilder>>) => rows.map((r) => [r.id, r.status, r.position, r.micState])

  it.each([
    ['a member joins at the end', (u: RoomUser[]) => [...u, member('f')]],
    ['a member joins who is already queued', (u: RoomUser[]) => [...u, member('q')], { queueIds: queueEntry('d', 'c', 'q') }],
    ['a member joins in between', (u: RoomUser[]) => [u[0], member('f'), ...u.slice(1)]],
    ['a member leaves', (u: RoomUser[]) => u.filter((m) => m.clientId !== 'a')],
    ['one leaves and another joins before the list is drawn', (u: RoomUser[]) => [...u.filter((m) => m.clientId !== 'a'), member('f')]],
    ['two join at the end and one leaves before the list is drawn', (u: RoomUser[]) => [...u.filter((m) => m.clientId !== 'c'), member('f'), member('g')]],
    ['two join, the first of them already queued', (u: RoomUser[]) => [...u, member('q'), member('f')], { queueIds: queueEntry('d', 'c', 'q') }],
    ['several come and go', (u: RoomUser[]) => [member('g'), ...u.filter((m) => m.clientId !== 'c').reverse()]],
    ['a speaker leaves', (u: RoomUser[]) => u.filter((m) => m.clientId !== 'b')],
    ['a member changes its status', (u: RoomUser[]) => u.map((m) => (m.clientId === 'c' ? { ...m, status: 'busy' } : m))],
    ['the list is the same', (u: RoomUser[]) => u],
  ] as Array<[string, (u: RoomUser[]) => RoomUser[], Partial<MemberSources>?]>)('%s: the rows are those of a fresh build, the others the very same', (_case, change, over = {}) => {
    const build = createMemberRowBuilder()
    const before = build(sources(start, { ...floor, ...over }))
    const users = change(start)
    const after = build(sources(users, { ...floor, ...over }))
    expect(fields(after)).toEqual(fields(createMemberRowBuilder()(sources(users, { ...floor, ...over }))))
    const kept = after.filter((row) => users.includes(start.find((m) => m.clientId === row.id)!))
    for (const row of kept) expect(before).toContain(row)
  })
})
