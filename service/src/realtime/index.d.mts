// Types of the realtime side's in-process interface, for tests written in TypeScript.
import type { Server as HttpServer } from 'node:http'
import type { EventEmitter } from 'node:events'

export const NAMESPACE: '/v1'

export interface ReceivedEvent {
  seq: number
  time: string
  socketId: string
  clientId: string | null
  /** The event name, or "connection" for a handshake (its payload is the handshake's auth). */
  event: string
  payload: any
}

export interface AnswerScript {
  event: string
  /** "hold": unanswered until released; "drop": never answered nor handled; "reply": `reply` instead. */
  mode: 'hold' | 'drop' | 'reply'
  reply?: unknown
  /** How many requests the script applies to (default 1). */
  times?: number
  /** Only requests of this client (default: anyone's). */
  clientId?: string | null
}

export interface RealtimeRecorder {
  list(filter?: { since?: number; clientId?: string | null; event?: string | null }): ReceivedEvent[]
  script(script: AnswerScript): void
  /** Handles the held requests (of one event, or all) now; returns how many ran. */
  release(filter?: { event?: string | null }): number
  heldCount(): number
  clearReceived(): void
  clear(): void
}

export interface RealtimeOptions {
  events?: EventEmitter | null
  allowedOrigins?: string[]
  rejoinGraceMs?: number
  gateTimeoutMs?: number
  recentMessages?: number
  control?: boolean
}

export interface RealtimeStandIn {
  io: unknown
  namespace: unknown
  recorder: RealtimeRecorder
  push(target: { event: string; payload?: unknown; clientId?: string | null; roomId?: number | null; all?: boolean }): number
  disconnect(target?: { clientId?: string | null; refuseMs?: number }): number
  snapshot(): {
    rooms: Array<{
      id: number
      members: Array<{ clientId: string; username: string; type: string; connected: boolean }>
      floor: Record<string, unknown>
      recentMessages: number
    }>
    pendingJoinRequests: Array<{ requestId: string; roomId: number; username: string }>
    /** Running mutes by staff: the channels muted now, and when each ends (null: no end). */
    mutes: Array<{
      roomId: number
      clientId: string
      username: string
      channels: { text: boolean; voice: boolean; private: boolean; webcam: boolean }
      until: Partial<Record<'text' | 'voice' | 'private' | 'webcam', string | null>>
    }>
    sockets: Array<{ socketId: string; clientId: string; roomId: number | null; fingerprint: string | null; hasRoomToken: boolean }>
    refusingConnections: boolean
  }
  reset(): void
  close(): void
}

export function attachRealtime(
  httpServer: HttpServer,
  store: { db: Record<string, any>; tokens: Map<string, Record<string, unknown>> },
  options?: RealtimeOptions,
): RealtimeStandIn
