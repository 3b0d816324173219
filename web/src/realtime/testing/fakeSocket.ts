// A socket the test plays the service on: it records what the client sends and delivers what the "service"
// sends to the client's listeners.
type Listener = (...args: any[]) => void

/** A socket stand-in: records what the client sends and lets the test play the service. */
export function fakeSocket() {
  const listeners = new Map<string, Set<Listener>>()
  const sent: Array<{ event: string; args: unknown[] }> = []
  const socket = {
    connected: false,
    on(event: string, fn: Listener) {
      const set = listeners.get(event) ?? new Set<Listener>()
      listeners.set(event, set)
      set.add(fn)
    },
    off(event: string, fn?: Listener) {
      if (fn) listeners.get(event)?.delete(fn)
      else listeners.delete(event)
    },
    emit(event: string, ...args: unknown[]) {
      sent.push({ event, args })
    },
  }
  const serverSends = (event: string, payload?: unknown) => {
    for (const fn of [...(listeners.get(event) ?? [])]) fn(payload)
  }
  return {
    socket,
    sent,
    /** Names of the events the client sent, optionally only one kind. */
    events: (name?: string) => sent.filter((s) => !name || s.event === name).map((s) => s.event),
    payloads: (name: string) => sent.filter((s) => s.event === name).map((s) => s.args[0]),
    /** Answers the last request of that event through its acknowledgement. */
    answer(name: string, reply: unknown) {
      const last = [...sent].reverse().find((s) => s.event === name)
      const ack = last?.args[last.args.length - 1]
      if (typeof ack === 'function') ack(reply)
    },
    serverSends,
    connect() {
      socket.connected = true
      serverSends('connect')
    },
    drop() {
      socket.connected = false
      serverSends('disconnect', 'transport close')
    },
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
  }
}
