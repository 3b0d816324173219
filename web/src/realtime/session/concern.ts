// How the room session store is put together. Each concern of the store (the session's lifecycle, members,
// the floor, chat, room settings, webcams, the requests of staff and of members) lives in a module of its own
// that declares its fields with their first values and, over one shared context, its socket listeners, its
// part of the room's snapshots and its actions. The store (../roomSession.ts) lists the concerns once: adding
// a concern is a module and one row there, without touching the others.
import type { Ack, RoomJoinedPayload, RoomRejoinedPayload } from '../model'
import type { SocketLike } from '../socket'

export type AckArg<R extends object> = Ack<R> | null | undefined

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- handlers take the payload as the wire gives it
export type Listen = (event: string, handler: (payload: any) => void) => void

/** What every concern is given: the window's connection and the store's common rules. */
export interface SessionContext {
  readonly socket: SocketLike
  /** The window's client id. */
  readonly clientId: string
  /** Opens the window's connection unless it is open or being opened. */
  connect(): void
  inRoom(): boolean
  /** Emits with the caller's answer only when it is a function. */
  emitWith<R extends object>(event: string, payload: unknown, ack?: AckArg<R>): void
  /** Emits only inside the room; every other request outside it is dropped silently (no answer is called). */
  roomRequest<R extends object>(event: string, payload: unknown, ack?: AckArg<R>): void
  /** Keep-awake is a best effort: a failure is swallowed. */
  keepAwake(enabled: boolean): void
  /** Every concern at once: how the session's lifecycle hands the room's snapshots and its end to all of them. */
  readonly concerns: EveryConcern
}

export interface EveryConcern {
  /** Installs every concern's socket listeners, in the order the store lists the concerns. */
  listen(): void
  applySnapshot(snapshot: Partial<RoomJoinedPayload>): void
  applyRejoin(answer: RoomRejoinedPayload): void
  clearRoom(): void
}

/** What a concern made over the context offers the store. */
export interface ConcernParts<A extends object> {
  /** Installs the concern's socket listeners; once per window, at the first join. */
  listen?(on: Listen): void
  /** Takes the concern's part of a join snapshot (room:joined). */
  applySnapshot?(snapshot: Partial<RoomJoinedPayload>): void
  /** Takes the concern's part of a rejoin answer (conn:rejoined). */
  applyRejoin?(answer: RoomRejoinedPayload): void
  /** Forgets the room (leaving, giving up, reset). */
  clearRoom?(): void
  actions: A
}

export interface SessionConcern<F extends object, A extends object> {
  /** The concern's fields with their first values; they become part of the store's one read-only view. */
  fields(): F
  /** `state` is the store's state, of which the concern writes only its own fields. */
  create(ctx: SessionContext, state: F): ConcernParts<A>
}

export const defineConcern = <F extends object, A extends object>(concern: SessionConcern<F, A>) => concern

export const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

export const nonEmptyString = (value: unknown): value is string => typeof value === 'string' && value !== ''

/** The id a payload keys on, or null when it lacks it. */
export const idOf = (payload: unknown, key: string): string | null =>
  isObject(payload) && nonEmptyString(payload[key]) ? (payload[key] as string) : null

/** The set with `id` present or absent: the same set when nothing changes, else a new one (readers see it). */
export function withMember(set: ReadonlySet<string>, id: string, present: boolean): ReadonlySet<string> {
  if (set.has(id) === present) return set
  const next = new Set(set)
  if (present) next.add(id)
  else next.delete(id)
  return next
}

export const toNumber = (value: unknown): number => {
  const n = Number(value)
  return Number.isFinite(n) ? n : 0
}
