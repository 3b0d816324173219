// The member list as the room shows it: one row per member, derived from the room session store, with the
// people on the microphone floor first. Rows are rebuilt in one pass per change, but a member whose inputs
// did not change keeps the very same row object, so only the rows concerned are drawn again.
import { isStaffType, normalizeAccountType, type AccountType, type RoomUser } from '@/realtime'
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

function buildRow(user: RoomUser, facts: LiveFacts, position: number): MemberRow {
  const accountType = normalizeAccountType(user.type)
  const vip = isObject(user.vip) ? user.vip : null
  const bold = vip !== null && vip.typeWeight === 'bold'
  const vipId = vip && (typeof vip.id === 'string' || typeof vip.id === 'number') && vip.id !== '' ? vip.id : null
  const joinedAt = typeof user.joinedAt === 'string' || typeof user.joinedAt === 'number' ? user.joinedAt : null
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
    logo: bold ? textOrNull(vip.logo) : null,
    background: bold ? knownBackground(vip.background) : null,
    bio: bold && typeof vip.about === 'string' ? vip.about : '',
    isCurrent: facts.isCurrent,
    avatar: typeof user.avatar === 'number' ? user.avatar : 0,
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

const sameFacts = (a: LiveFacts, b: LiveFacts) =>
  a.isCurrent === b.isCurrent &&
  a.micState === b.micState &&
  a.isMuted === b.isMuted &&
  a.broadcasting === b.broadcasting &&
  a.producerId === b.producerId &&
  a.typing === b.typing

interface Cached {
  user: RoomUser
  facts: LiveFacts
  row: MemberRow
}

/**
 * Returns the function that derives the ordered rows. Speakers first (in arrival order, not speaker-list
 * order), then the queue in queue order, then everybody else in arrival order.
 */
export function createMemberRowBuilder() {
  let cache = new Map<string, Cached>()

  return function build(src: MemberSources): MemberRow[] {
    const speakers = new Set(src.speakerIds)
    const queueIndex = new Map<string, number>()
    src.queueIds.forEach((id, i) => {
      if (!queueIndex.has(id)) queueIndex.set(id, i)
    })
    const next = new Map<string, Cached>()
    const keyed: Array<{ row: MemberRow; key: number }> = []
    src.users.forEach((user, position) => {
      if (!user || typeof user.clientId !== 'string' || next.has(user.clientId)) return
      const id = user.clientId
      const speaking = speakers.has(id)
      const queued = queueIndex.get(id)
      const facts: LiveFacts = {
        isCurrent: id === src.ownId,
        micState: speaking ? 'speaker' : queued !== undefined ? 'queued' : 'none',
        isMuted: src.mutedIds.has(id) || user.muted === true,
        broadcasting: src.publishers.has(id),
        producerId: src.publishers.get(id) ?? null,
        typing: src.typingIds.has(id),
      }
      const old = cache.get(id)
      let row: MemberRow
      if (old && old.user === user && sameFacts(old.facts, facts)) {
        row = old.row
        // Arrival order only sorts; it is never drawn, so the kept row may simply take the new index.
        row.position = position
      } else {
        row = buildRow(user, facts, position)
      }
      next.set(id, { user, facts, row })
      keyed.push({ row, key: speaking ? -1 : (queued ?? Number.POSITIVE_INFINITY) })
    })
    cache = next
    // Array sort is stable: equal keys keep their arrival order.
    keyed.sort((a, b) => (a.key === b.key ? 0 : a.key < b.key ? -1 : 1))
    return keyed.map((k) => k.row)
  }
}
