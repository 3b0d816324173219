// Types of the stand-in's in-process interface, for tests written in TypeScript.
import type { Server } from 'node:http'
import type { EventEmitter } from 'node:events'
import type { RealtimeStandIn } from './realtime/index.mjs'

export interface RecordedRequest {
  seq: number
  time: string
  method: string
  /** The path with each segment decoded. */
  path: string
  /** The path exactly as it arrived. */
  rawPath: string
  query: Record<string, string | string[]>
  headers: Record<string, string | string[] | undefined>
  /** JSON as sent; uploads as {fields, files: [{field, filename, contentType, size}]}; null without a body. */
  body: unknown
  /** The status answered; null while the answer is pending or when the connection was dropped. */
  status: number | null
}

export interface StandIn {
  url: string
  port: number
  server: Server
  events: EventEmitter
  state: {
    db: Record<string, any>
    tokens: Map<string, Record<string, unknown>>
    reset(): void
  }
  control: {
    recorded(since?: number): RecordedRequest[]
    lastSeq(): number
    clear(): void
  }
  /** A token for a seeded identity: {kind: 'customer', customerId} | {kind: 'vip', vipId} |
   * {kind: 'rootSession', rootId} | {kind: 'room', roomId, type, accountId?, rootId?, vipId?, username?} */
  mintToken(identity: Record<string, unknown>): string
  /** The socket.io "/v1" side of the stand-in. */
  realtime: RealtimeStandIn
  close(): Promise<void>
}

export function createService(options?: { port?: number; host?: string; allowedOrigins?: string[] }): Promise<StandIn>
