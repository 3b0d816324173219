// A question to the service over the launcher's socket that must never hold a login up for long: a missing
// connection is given a short while to come up, a silent service a short while to answer, and anything that
// goes wrong counts as "no answer" — the room window's own join is refused by the service if need be.
import type { SocketLike } from '@/realtime/socket'

export const PREJOIN_CONNECT_WAIT_MS = 2_000
export const PREJOIN_ANSWER_WAIT_MS = 3_000

export interface CheckConnection {
  socket: SocketLike & { readonly connected: boolean }
  connect(): unknown
}

export interface CheckTiming {
  connectWaitMs: number
  answerWaitMs: number
}

export const defaultCheckTiming: CheckTiming = {
  connectWaitMs: PREJOIN_CONNECT_WAIT_MS,
  answerWaitMs: PREJOIN_ANSWER_WAIT_MS,
}

function waitForConnect(socket: SocketLike, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer)
      socket.off('connect', done)
      resolve()
    }
    const timer = setTimeout(done, ms)
    socket.on('connect', done)
  })
}

/** The service's answer, or null when there was none in time (or asking failed). */
export async function askOverSocket<T>(
  connection: CheckConnection,
  event: string,
  payload: unknown,
  timing: CheckTiming = defaultCheckTiming,
): Promise<T | null> {
  try {
    if (!connection.socket.connected) {
      Promise.resolve(connection.connect()).catch(() => undefined)
      if (!connection.socket.connected) await waitForConnect(connection.socket, timing.connectWaitMs)
    }
    return await new Promise<T | null>((resolve) => {
      // An answer after the wait is ignored: the promise has settled by then.
      const timer = setTimeout(() => resolve(null), timing.answerWaitMs)
      connection.socket.emit(event, payload, (answer: T | null | undefined) => {
        clearTimeout(timer)
        resolve(answer ?? null)
      })
    })
  } catch {
    return null
  }
}
