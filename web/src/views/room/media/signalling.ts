// Media requests over the window's socket. Each is an emit with an acknowledgement; the answer is an
// `AckReply`. A request waits for its answer without a time limit unless its caller gives one: the service
// answers every media request, and one that never answers leaves its step pending rather than guessing at a
// failure. A step that holds something the user sees (the camera of a publication) gives a limit instead.
import type { SocketLike } from '@/realtime'

export interface MediaReply {
  ok: boolean
  error?: { code?: string; message?: string }
  [field: string]: unknown
}

/** The failed answer a request gets when its time limit passes first. */
export const NO_ANSWER_CODE = 'NO_ANSWER'

export function mediaRequest(socket: SocketLike, event: string, payload: unknown, timeoutMs?: number): Promise<MediaReply> {
  return new Promise((resolve) => {
    let timer: ReturnType<typeof setTimeout> | null = null
    let settled = false
    const settle = (reply: MediaReply) => {
      if (settled) return
      settled = true
      if (timer !== null) clearTimeout(timer)
      resolve(reply)
    }
    socket.emit(event, payload, (reply: unknown) => {
      settle(typeof reply === 'object' && reply !== null ? (reply as MediaReply) : { ok: false, error: { message: undefined } })
    })
    if (timeoutMs !== undefined) timer = setTimeout(() => settle({ ok: false, error: { code: NO_ANSWER_CODE } }), timeoutMs)
  })
}

/** The error to fail a step with: the service's message when it sent one (and it is wanted), else `fallback`. */
export function replyError(reply: MediaReply, fallback: string, useServiceMessage = true): Error {
  const message = reply.error?.message
  return new Error(useServiceMessage && typeof message === 'string' && message !== '' ? message : fallback)
}
