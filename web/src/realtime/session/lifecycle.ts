// The session's lifecycle: joining, the room's snapshot, and surviving a dropped connection. A lost connection
// keeps the session for up to RECONNECT_WINDOW_MS while the socket client reconnects by itself: each
// reconnection asks to rejoin, a refused rejoin falls back to a fresh join with the remembered arguments, and
// after the window the session is given up. While the user is in a room the machine is kept awake.
import type { JoinUser } from '@/shell/joinPayload'
import { ERROR_CODES, FURTHER_ERROR_CODES, SOCKET_EVENTS as EV } from '../events'
import type { RoomJoinedPayload, RoomRecord } from '../model'
import { defineConcern, isObject, type AckArg, type Listen } from './concern'

export type SessionState = 'idle' | 'joining' | 'in-room' | 'reconnecting' | 'left' | 'kicked'

/** How long the store keeps trying to rejoin after the connection dropped. */
export const RECONNECT_WINDOW_MS = 1_800_000
const RECONNECT_TICK_MS = 1_000

export interface JoinParams {
  roomId: number
  user: JoinUser
}

/** The last join or session failure: the `room:join-failed` payload as it came, or the store's own code. */
export interface SessionError {
  code?: string
  message?: string
  [field: string]: unknown
}

export interface LifecycleFields {
  state: SessionState
  lastError: SessionError | null
  reconnectStartedAt: number
  reconnectMsRemaining: number
  room: RoomRecord | null
}

export const sessionLifecycle = defineConcern({
  fields: (): LifecycleFields => ({
    state: 'idle',
    lastError: null,
    reconnectStartedAt: 0,
    reconnectMsRemaining: 0,
    room: null,
  }),

  create(ctx, state) {
    const { socket, clientId } = ctx
    let rememberedJoin: JoinParams | null = null
    let reconnectTimeout: ReturnType<typeof setTimeout> | null = null
    let reconnectTicker: ReturnType<typeof setInterval> | null = null
    let listenersInstalled = false

    function stopReconnectTimers(): void {
      if (reconnectTimeout !== null) clearTimeout(reconnectTimeout)
      if (reconnectTicker !== null) clearInterval(reconnectTicker)
      reconnectTimeout = null
      reconnectTicker = null
      state.reconnectStartedAt = 0
      state.reconnectMsRemaining = 0
    }

    function startReconnect(): void {
      if (state.state === 'reconnecting') return
      state.state = 'reconnecting'
      state.reconnectStartedAt = Date.now()
      state.reconnectMsRemaining = RECONNECT_WINDOW_MS
      if (reconnectTimeout !== null) clearTimeout(reconnectTimeout)
      if (reconnectTicker !== null) clearInterval(reconnectTicker)
      const ticker = setInterval(() => {
        if (state.state === 'reconnecting') {
          state.reconnectMsRemaining = Math.max(0, RECONNECT_WINDOW_MS - (Date.now() - state.reconnectStartedAt))
        } else if (reconnectTicker === ticker) {
          // Only startReconnect enters "reconnecting", and it starts a ticker of its own: this one is done.
          clearInterval(ticker)
          reconnectTicker = null
        }
      }, RECONNECT_TICK_MS)
      reconnectTicker = ticker
      reconnectTimeout = setTimeout(() => {
        reconnectTimeout = null
        if (state.state !== 'reconnecting') return
        state.state = 'kicked'
        state.lastError = { code: FURTHER_ERROR_CODES.RECONNECT_TIMEOUT }
        state.reconnectStartedAt = 0
        state.reconnectMsRemaining = 0
        if (reconnectTicker !== null) clearInterval(reconnectTicker)
        reconnectTicker = null
        ctx.concerns.clearRoom()
        ctx.keepAwake(false)
      }, RECONNECT_WINDOW_MS)
    }

    function enterRoom(): void {
      state.state = 'in-room'
      ctx.keepAwake(true)
    }

    function listen(on: Listen): void {
      on(EV.ROOM_JOINED, (payload) => {
        if (!isObject(payload)) return
        if (state.state === 'reconnecting') stopReconnectTimers()
        ctx.concerns.applySnapshot(payload as Partial<RoomJoinedPayload>)
        enterRoom()
      })

      on(EV.ROOM_JOIN_FAILED, (payload) => {
        state.lastError = isObject(payload) ? payload : {}
        state.state = 'idle'
        ctx.keepAwake(false)
      })

      on(EV.CONN_REJOINED, (payload) => {
        ctx.concerns.applyRejoin(isObject(payload) ? payload : {})
        if (state.state === 'reconnecting') stopReconnectTimers()
        enterRoom()
      })

      on(EV.CONN_REJOIN_FAILED, () => {
        if (!rememberedJoin) {
          state.state = 'kicked'
          state.lastError = { code: ERROR_CODES.REJOIN_EXPIRED }
          ctx.concerns.clearRoom()
          ctx.keepAwake(false)
          return
        }
        startReconnect()
        socket.emit(EV.ROOM_JOIN, { roomId: rememberedJoin.roomId, clientId, user: rememberedJoin.user })
      })

      on('disconnect', () => {
        if (state.state === 'in-room' && rememberedJoin) startReconnect()
      })

      on('connect', () => {
        // The first connect of a join finds no room yet: only reconnections after a snapshot rejoin.
        if (state.room && state.state !== 'idle' && state.state !== 'kicked') {
          socket.emit(EV.CONN_REJOIN, { clientId })
        }
      })
    }

    return {
      listen,
      applySnapshot(snapshot) {
        state.room = snapshot.room ?? null
      },
      clearRoom() {
        state.room = null
      },
      actions: {
        RECONNECT_WINDOW_MS,

        join<R extends object>(params: JoinParams, ack?: AckArg<R>): void {
          // Listening before the first connect guarantees that the first room:joined is heard.
          if (!listenersInstalled) {
            listenersInstalled = true
            ctx.concerns.listen()
          }
          ctx.connect()
          state.lastError = null
          rememberedJoin = { roomId: params.roomId, user: params.user }
          state.state = 'joining'
          ctx.emitWith(EV.ROOM_JOIN, { roomId: params.roomId, clientId, user: params.user }, ack)
        },

        leave(): void {
          if (ctx.inRoom()) socket.emit(EV.ROOM_LEAVE)
          rememberedJoin = null
          stopReconnectTimers()
          ctx.concerns.clearRoom()
          state.state = 'left'
          ctx.keepAwake(false)
        },

        cancelReconnect(): void {
          rememberedJoin = null
          stopReconnectTimers()
          ctx.keepAwake(false)
          ctx.concerns.clearRoom()
          state.state = 'left'
        },

        reset(): void {
          state.state = 'idle'
          state.lastError = null
          ctx.concerns.clearRoom()
        },
      },
    }
  },
})
