// The records of the root control panel as the service sends them: a root account, the room a root family
// controls, one event of the family's event log and one connection to the room.

export interface RootAccount {
  id: number
  name: string
  /** The room it controls (a child's parent holds the room the family controls). */
  room: string
  isParent: boolean
  parentId: number | null
  /** On a parent: the most child roots the family may have; 0 or less is no limit. */
  rootsLimit: number
  /** A child with this right may add, edit and delete the family's child roots. */
  controlPanel: boolean
  locked: boolean
  blockLogin?: boolean
  block_login?: boolean | number
  expiryDate?: string | null
  [field: string]: unknown
}

/** The room the signed-in root controls (`currentRoom`). Before the first answer: empty, without an id. */
export interface RoomDetail {
  id?: number | string
  name: string
  owner: string
  email: string
  rootAccounts: number
  onlineUsers: number
  capacity: number
  roomExpiry: string | null
  rootExpiry: string | null
  [field: string]: unknown
}

export const emptyRoomDetail = (): RoomDetail => ({
  name: '',
  owner: '',
  email: '',
  rootAccounts: 0,
  onlineUsers: 0,
  capacity: 0,
  roomExpiry: '',
  rootExpiry: '',
})

/** One event of a root family's event log. */
export interface EventLogRow {
  id: number
  actor_username?: string | null
  action_type?: string | null
  target_username?: string | null
  created_at?: string | null
}

export interface EventLogPage {
  rows?: EventLogRow[]
  total?: number
  page?: number
  pageSize?: number
}

/** A connection to the room, as the live-users list names it. */
export interface LiveUser {
  clientId: string
  username?: string
  type?: string
  ip?: string
  /** An ISO country code, or "Local". */
  location?: string
  joinedAt?: string | number | null
}

/** Same root: ids compared as numbers, since storage keeps them as text. */
export const sameId = (a: unknown, b: unknown): boolean =>
  a !== null && a !== undefined && b !== null && b !== undefined && a !== '' && b !== '' && Number(a) === Number(b)

/** A child of a family: not a parent, with a parent named. */
export const isChildRoot = (root: Pick<RootAccount, 'isParent' | 'parentId'> | null | undefined): boolean =>
  !!root && !root.isParent && root.parentId !== null && root.parentId !== undefined
