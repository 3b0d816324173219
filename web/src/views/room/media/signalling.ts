// Media requests over the window's socket. Each is an emit with an acknowledgement; the answer is an
// `AckReply`. A request waits for its answer without a time limit: the service answers every media request,
// and one that never answers leaves its step pending rather than guessing at a failure.
import type { SocketLike } from '@/realtime'

export interface MediaReply {
  ok: boolean
  error?: { code?: string; message?: string }
  [field: string]: unknown
}

export function mediaRequest(socket: SocketLike, event: string, payload: unknown): Promise<MediaReply> {
  return new Promise((resolve) => {
    socket.emit(event, payload, (reply: unknown) => {
      resolve(
        typeof reply === 'object' && reply !== null
          ? (reply as MediaReply)
          : { ok: false, error: { message: undefined } },
      )
    })
  })
}

/** The error to fail a step with: the service's message when it sent one (and it is wanted), else `fallback`. */
export function replyError(reply: MediaReply, fallback: string, useServiceMessage = true): Error {
  const message = reply.error?.message
  return new Error(useServiceMessage && typeof message === 'string' && message !== '' ? message : fallback)
}
