// The room session store: everything this window knows about the room it is in, fed only by the events of
// the window's one socket, with one action per room request, and the join and rejoin state machine.
//
// The store is made of concerns (./session), each a module with its own fields, listeners and actions; they
// are listed once below. Readers see the whole state as one read-only reactive view: `session.users`,
// `session.micSpeakerIds`… beside the actions (`session.join(…)`). Only the concerns write to it.
//
// The store is a per-window singleton (`useRoomSession`); `createRoomSession` builds one over any connection,
// which is how tests and a second, independent session are made.
import { shallowReactive, shallowReadonly } from 'vue'
import { setKeepAwake } from './keepAwake'
import { useSocket, type SocketLike } from './socket'
import { roomChat } from './session/chat'
import type { AckArg, ConcernParts, EveryConcern, SessionConcern, SessionContext } from './session/concern'
import { micFloor } from './session/floor'
import { sessionLifecycle } from './session/lifecycle'
import { roomMembers } from './session/members'
import { moderationRequests } from './session/moderation'
import { pointsRequests } from './session/points'
import { roomSettings } from './session/roomSettings'
import { roomWebcams } from './session/webcams'

export { CONNECTION_LOST, MESSAGE_CAP, buildOutgoingMessage, type MessageStyle } from './session/chat'
export { RECONNECT_WINDOW_MS, type JoinParams, type SessionError, type SessionState } from './session/lifecycle'
export type { AccountActionNotice, BanRequest, MuteRequest } from './session/moderation'
export type { PointsTransfer } from './session/points'

/**
 * The store's concerns. Their listeners are installed in this order and their parts of a snapshot applied in
 * it; the lifecycle comes first, so that the room is known before the rest of the snapshot arrives.
 */
const CONCERNS = [
  sessionLifecycle,
  roomMembers,
  roomChat,
  roomSettings,
  micFloor,
  roomWebcams,
  moderationRequests,
  pointsRequests,
] as const

type Concern = (typeof CONCERNS)[number]
type Intersection<U> = (U extends unknown ? (value: U) => void : never) extends (value: infer I) => void ? I : never

/** Every concern's fields in one record. */
export type SessionFields = Intersection<ReturnType<Concern['fields']>>
/** Every concern's actions in one record. */
export type SessionActions = Intersection<ReturnType<Concern['create']>['actions']>
export type RoomSession = Readonly<SessionFields> & SessionActions

/** What the store needs of the window's connection. */
export interface SessionConnection {
  socket: SocketLike
  clientId: string
  connect(): unknown
}

export interface SessionDeps {
  setKeepAwake(enabled: boolean): unknown
}

export function createRoomSession(connection: SessionConnection, deps: SessionDeps = { setKeepAwake }): RoomSession {
  const { socket, clientId } = connection

  // One reactive record over every concern's fields; getters (derived fields) are kept as getters.
  const fields = {} as SessionFields
  for (const concern of CONCERNS) Object.defineProperties(fields, Object.getOwnPropertyDescriptors(concern.fields()))
  const state = shallowReactive(fields)

  const parts: ConcernParts<object>[] = []
  const inRoom = () => state.state === 'in-room'
  function emitWith<R extends object>(event: string, payload: unknown, ack?: AckArg<R>): void {
    if (typeof ack === 'function') socket.emit(event, payload, ack)
    else socket.emit(event, payload)
  }
  const concerns: EveryConcern = {
    listen: () => {
      for (const part of parts) part.listen?.((event, handler) => socket.on(event, handler))
    },
    applySnapshot: (snapshot) => parts.forEach((part) => part.applySnapshot?.(snapshot)),
    applyRejoin: (answer) => parts.forEach((part) => part.applyRejoin?.(answer)),
    clearRoom: () => parts.forEach((part) => part.clearRoom?.()),
  }
  const ctx: SessionContext = {
    socket,
    clientId,
    connect: () => void connection.connect(),
    inRoom,
    emitWith,
    roomRequest(event, payload, ack) {
      if (inRoom()) emitWith(event, payload, ack)
    },
    keepAwake(enabled) {
      try {
        Promise.resolve(deps.setKeepAwake(enabled)).catch(() => undefined)
      } catch {
        // Keep-awake is a best effort.
      }
    },
    concerns,
  }

  const actions = {} as SessionActions
  for (const concern of CONCERNS as readonly SessionConcern<object, object>[]) {
    const part = concern.create(ctx, state)
    parts.push(part)
    Object.assign(actions, part.actions)
  }

  // The view reads through to the state and refuses writes; the actions stand beside it on one object.
  return Object.create(shallowReadonly(state), Object.getOwnPropertyDescriptors(actions)) as RoomSession
}

let windowSession: RoomSession | null = null

/** The window's room session; every call returns the same store. */
export function useRoomSession(): RoomSession {
  if (!windowSession) windowSession = createRoomSession(useSocket())
  return windowSession
}
