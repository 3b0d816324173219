// The member list as the room shows it: one row per member, derived from the room session store, with the
// people on the microphone floor first. A join, leave or change of one member mends the rows for that member;
// anything else rebuilds them in one pass, where a member whose inputs did not change keeps the very same row
// object, so only the rows concerned are drawn again.
import { isStaffType, normalizeAccountType, type AccountType, type RoomUser } from '@/realtime'
import { toRaw } from 'vue'
import { listEdits, type ListEdit } from '../listChange'
import { knownBackground } from './profileBackgrounds'

export type MicState = 'speaker' | 'queued' | 'none'

export interface MemberMutes {
  text: boolean
  voice: boolean
  private: boolean
  webcam: boolean
}

export interface MemberRow {
  id: string
  name: string
  accountType: AccountType
  isRoomOwner: boolean
  isAdmin: boolean
  /** A "bold" VIP (a registered VIP profile); `isRegistered` holds the same value. */
  isVipProfile: boolean
  isRegistered: boolean
  vipNormal: boolean
  vipId: string | number | null
  vipTypeLogo: string | null
  vipTypeName: string | null
  logo: string | null
  background: string | null
  bio: string
  isCurrent: boolean
  avatar: number
  ip: string | null
  location: string | null
  joinedAt: string | number | null
  rejectPrivate: boolean
  status: string
  broadcastingWebcam: boolean
  webcamProducerId: string | null
  isTyping: boolean
  micState: MicState
  isMuted: boolean
  mutes: MemberMutes | null
  /** Index in the store's member list (arrival order). */
  position: number
}

/** What the list is derived from: the room session store's members, floor and live sets. */
export interface MemberSources {
  users: readonly RoomUser[]
  ownId: string | null
  speakerIds: readonly string[]
  queueIds: readonly string[]
  mutedIds: ReadonlySet<string>
  publishers: ReadonlyMap<string, string | null>
  typingIds: ReadonlySet<string>
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null)

function readMutes(value: unknown): MemberMutes | null {
  if (!isObject(value)) return null
  return { text: value.text === true, voice: value.voice === true, private: value.private === true, webcam: value.webcam === true }
}

/** The per-member facts besides the member record itself; a row is rebuilt only when one of them changes. */
interface LiveFacts {
  isCurrent: boolean
  micState: MicState
  isMuted: boolean
  broadcasting: boolean
  producerId: string | null
  typing: boolean
}

/** What a member's picture depends on: a bold VIP shows its logo, everybody else the picture of its avatar. */
export function pictureFields(user: RoomUser): Pick<MemberRow, 'isVipProfile' | 'logo' | 'avatar'> {
  const vip = isObject(user.vip) ? user.vip : null
  const bold = vip !== null && vip.typeWeight === 'bold'
  return { isVipProfile: bold, logo: bold ? textOrNull(vip.logo) : null, avatar: typeof user.avatar === 'number' ? user.avatar : 0 }
}

function buildRow(user: RoomUser, facts: LiveFacts, position: number): MemberRow {
  const accountType = normalizeAccountType(user.type)
  const vip = isObject(user.vip) ? user.vip : null
  const bold = vip !== null && vip.typeWeight === 'bold'
  const vipId = vip && (typeof vip.id === 'string' || typeof vip.id === 'number') && vip.id !== '' ? vip.id : null
  const joinedAt = typeof user.joinedAt === 'string' || typeof user.joinedAt === 'number' ? user.joinedAt : null
  const { logo, avatar } = pictureFields(user)
  return {
    id: user.clientId,
    name: typeof user.username === 'string' ? user.username : '',
    accountType,
    isRoomOwner: accountType === 'owner',
    isAdmin: isStaffType(accountType),
    isVipProfile: bold,
    isRegistered: bold,
    vipNormal: vip !== null && !bold,
    vipId,
    vipTypeLogo: vip ? textOrNull(vip.typeLogo) : null,
    vipTypeName: vip ? textOrNull(vip.typeName) : null,
    logo,
    background: bold ? knownBackground(vip.background) : null,
    bio: bold && typeof vip.about === 'string' ? vip.about : '',
    isCurrent: facts.isCurrent,
    avatar,
    ip: textOrNull(user.ip),
    location: textOrNull(user.location),
    joinedAt,
    rejectPrivate: user.rejectPrivate === true,
    status: textOrNull(user.status) ?? 'available',
    broadcastingWebcam: facts.broadcasting,
    webcamProducerId: facts.producerId,
    isTyping: facts.typing,
    micState: facts.micState,
    isMuted: facts.isMuted,
    mutes: readMutes(user.mutes),
    position,
  }
}

const rowHasFacts = (row: MemberRow, f: LiveFacts) =>
  row.isCurrent === f.isCurrent &&
  row.micState === f.micState &&
  row.isMuted === f.isMuted &&
  row.broadcastingWebcam === f.broadcasting &&
  row.webcamProducerId === f.producerId &&
  row.isTyping === f.typing

/**
 * Where the run of members who joined at the end of the list starts (the list's length without one): several
 * arrive between two drawings of a busy room, and each of them simply goes to the end of the rows.
 */
function tailInsertsFrom(edits: readonly ListEdit<RoomUser>[], length: number): number {
  let from = length
  for (let i = edits.length - 1; i >= 0; i--) {
    const edit = edits[i]
    if (edit.kind !== 'insert' || edit.at !== from - 1) break
    from -= 1
  }
  return from
}

interface Cached {
  user: RoomUser
  row: MemberRow
  /** The build that last saw this member; members not seen by the newest build are dropped. */
  seen: number
}

/**
 * Returns the function that derives the ordered rows. Speakers first (in arrival order, not speaker-list
 * order), then the queue in queue order, then everybody else in arrival order.
 *
 * It runs on every floor or presence change of rooms with thousands of members, so a member whose inputs
 * did not change costs no allocation, and the order comes from three buckets rather than a sort.
 */
export function createMemberRowBuilder() {
  const cache = new Map<string, Cached>()
  let generation = 0
  // One record reused for every member while reading its live facts.
  const facts: LiveFacts = { isCurrent: false, micState: 'none', isMuted: false, broadcasting: false, producerId: null, typing: false }
  // Buckets kept from one build to the next, emptied after use so they hold no rows in between.
  const speaking: MemberRow[] = []
  const others: MemberRow[] = []

  /** One member's live facts, into the shared record; the sets of a whole build when it has them. */
  function readFacts(
    user: RoomUser,
    src: MemberSources,
    speakers: ReadonlySet<string> | null = null,
    queueIndex: ReadonlyMap<string, number> | null = null,
  ): LiveFacts {
    const id = user.clientId
    const onFloor = speakers ? speakers.has(id) : src.speakerIds.includes(id)
    const waiting = queueIndex ? queueIndex.has(id) : src.queueIds.includes(id)
    facts.isCurrent = id === src.ownId
    facts.micState = onFloor ? 'speaker' : waiting ? 'queued' : 'none'
    facts.isMuted = src.mutedIds.has(id) || user.muted === true
    facts.broadcasting = src.publishers.has(id)
    facts.producerId = src.publishers.get(id) ?? null
    facts.typing = src.typingIds.has(id)
    return facts
  }

  /**
   * Mends `rows` (a copy of the last build's) for one member who joined at the end, left, or changed, everything
   * else as before; false when the change is another kind (the rows are then built again).
   */
  function mend(change: ListEdit<RoomUser>, src: MemberSources, tailFrom: number, rows: MemberRow[]): boolean {
    if (change.kind === 'insert') {
      const user = change.item
      if (change.at < tailFrom || !user || typeof user.clientId !== 'string' || cache.has(user.clientId)) return false
      if (readFacts(user, src).micState !== 'none') return false
      const row = buildRow(user, facts, change.at)
      cache.set(user.clientId, { user, row, seen: generation })
      rows.push(row)
      return true
    }
    const gone = change.kind === 'remove' ? change.item : change.before
    const cached = gone && cache.get(gone.clientId)
    if (!cached || cached.user !== gone) return false
    const at = rows.indexOf(cached.row)
    if (at < 0) return false
    if (change.kind === 'remove') {
      cache.delete(gone.clientId)
      rows.splice(at, 1)
      for (const row of rows) if (row.position > change.at) row.position -= 1
      return true
    }
    const user = change.item
    if (!user || user.clientId !== gone.clientId) return false
    const row = buildRow(user, readFacts(user, src), change.at)
    if (row.micState !== cached.row.micState) return false
    cache.set(user.clientId, { user, row, seen: generation })
    rows[at] = row
    return true
  }

  const sameFacts = (a: MemberSources, b: MemberSources) =>
    a.ownId === b.ownId &&
    a.speakerIds === b.speakerIds &&
    a.queueIds === b.queueIds &&
    a.mutedIds === b.mutedIds &&
    a.publishers === b.publishers &&
    a.typingIds === b.typingIds

  let last: { src: MemberSources; users: readonly RoomUser[]; rows: MemberRow[] } | null = null

  return function build(src: MemberSources): MemberRow[] {
    // The members as they are, not through the store's proxies: they are replaced, never changed in place.
    const users = toRaw(src.users)
    if (last && sameFacts(last.src, src)) {
      const edits = listEdits(last.users, users)
      if (edits?.length === 0) {
        last = { src, users, rows: last.rows }
        return last.rows
      }
      const rows = last.rows.slice()
      const tailFrom = edits ? tailInsertsFrom(edits, users.length) : users.length
      if (edits?.every((change) => mend(change, src, tailFrom, rows))) {
        last = { src, users, rows }
        return rows
      }
    }
    last = { src, users, rows: buildAll(src, users) }
    return last.rows
  }

  function buildAll(src: MemberSources, users: readonly RoomUser[]): MemberRow[] {
    generation += 1
    const speakers = new Set(src.speakerIds)
    const queueIndex = new Map<string, number>()
    src.queueIds.forEach((id, i) => {
      if (!queueIndex.has(id)) queueIndex.set(id, i)
    })
    speaking.length = 0
    others.length = 0
    const queued: Array<MemberRow | undefined> = new Array(src.queueIds.length)
    let seen = 0
    for (let position = 0; position < users.length; position++) {
      const user = users[position]
      if (!user || typeof user.clientId !== 'string') continue
      const id = user.clientId
      let cached = cache.get(id)
      // The first record of a client id wins; a repeated one is skipped.
      if (cached?.seen === generation) continue
      const inQueue = queueIndex.get(id)
      readFacts(user, src, speakers, queueIndex)
      if (cached && cached.user === user && rowHasFacts(cached.row, facts)) {
        // Arrival order only sorts; it is never drawn, so the kept row may simply take the new index.
        cached.row.position = position
        cached.seen = generation
      } else {
        cached = { user, row: buildRow(user, facts, position), seen: generation }
        cache.set(id, cached)
      }
      seen += 1
      if (facts.micState === 'speaker') speaking.push(cached.row)
      else if (inQueue !== undefined) queued[inQueue] = cached.row
      else others.push(cached.row)
    }
    if (cache.size > seen) for (const [id, entry] of cache) if (entry.seen !== generation) cache.delete(id)
    const rows: MemberRow[] = new Array(seen)
    let at = 0
    for (const row of speaking) rows[at++] = row
    for (const row of queued) if (row) rows[at++] = row
    for (const row of others) rows[at++] = row
    speaking.length = 0
    others.length = 0
    return rows
  }
}
