// A launcher socket for the pre-join checks: it may be connected or not, may come up when asked, and answers
// each question as scripted (an answer, an answer after a delay, or never).
type Listener = (...args: unknown[]) => void

export interface FakeSocketScript {
  connected?: boolean
  /** When `connect` is called: come up after this many ms (never when absent). */
  connectsAfterMs?: number
  /** Per event: the answer, and after how many ms it comes (never when `answer` is undefined). */
  answers?: Record<string, { answer?: unknown; afterMs?: number }>
}

export function fakeSocket(script: FakeSocketScript = {}) {
  const listeners = new Map<string, Set<Listener>>()
  const emitted: Array<{ event: string; payload: unknown; connected: boolean }> = []
  const socket = {
    connected: script.connected ?? true,
    on(event: string, listener: Listener) {
      if (!listeners.has(event)) listeners.set(event, new Set())
      listeners.get(event)!.add(listener)
      return socket
    },
    off(event: string, listener?: Listener) {
      if (listener) listeners.get(event)?.delete(listener)
      else listeners.delete(event)
      return socket
    },
    emit(event: string, payload: unknown, ack?: (answer: unknown) => void) {
      emitted.push({ event, payload, connected: socket.connected })
      const send = () => {
        const plan = script.answers?.[event]
        if (plan && plan.answer !== undefined && ack) setTimeout(() => ack(plan.answer), plan.afterMs ?? 0)
      }
      // Like socket.io, a question asked while disconnected waits in a buffer until the connection is up.
      if (socket.connected) send()
      else buffered.push(send)
      return socket
    },
  }
  const buffered: Array<() => void> = []
  let connectCalls = 0
  const connection = {
    socket,
    connect() {
      connectCalls++
      if (script.connectsAfterMs !== undefined) {
        setTimeout(() => {
          socket.connected = true
          listeners.get('connect')?.forEach((l) => l())
          buffered.splice(0).forEach((send) => send())
        }, script.connectsAfterMs)
      }
    },
  }
  return { connection, emitted, connectCalls: () => connectCalls, listenerCount: (e: string) => listeners.get(e)?.size ?? 0 }
}
