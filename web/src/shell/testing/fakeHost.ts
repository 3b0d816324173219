// A programmable stand-in for the host's injected bridge (`window.__KORVEX__`) for unit tests: commands
// answer through handlers, rejections are plain strings as the real host's are, and tests fire host events.

type CommandHandler = (args: Record<string, unknown>) => unknown
type EventHandler = (e: { event: string; payload: unknown }) => void

export interface FakeHost {
  calls: Array<{ command: string; args: Record<string, unknown> }>
  handle(command: string, handler: CommandHandler): void
  fire(event: string, payload: unknown): void
  listenerCount(event: string): number
  commandsCalled(): string[]
  /** Delivers a message on a channel the page passed as a command argument. */
  sendOnChannel(handle: unknown, message: unknown): void
}

export function installFakeHost(label = 'main', commands: Record<string, CommandHandler> = {}): FakeHost {
  const handlers = new Map(Object.entries(commands))
  const listeners = new Map<string, Set<EventHandler>>()
  const calls: FakeHost['calls'] = []
  const channels = new Map<number, { onmessage: ((m: unknown) => void) | null }>()
  let nextChannel = 1

  window.__KORVEX__ = {
    async invoke(command: string, args: Record<string, unknown> = {}) {
      calls.push({ command, args })
      const handler = handlers.get(command)
      if (!handler) throw `Command ${command} not found`
      return handler(args)
    },
    Channel: class {
      id = nextChannel++
      onmessage: ((m: unknown) => void) | null
      constructor(onmessage?: (m: unknown) => void) {
        this.onmessage = onmessage ?? null
        channels.set(this.id, this)
      }
      close() {
        channels.delete(this.id)
      }
    },
    listen(event: string, handler: EventHandler) {
      const set = listeners.get(event) ?? new Set<EventHandler>()
      listeners.set(event, set)
      set.add(handler)
      return () => set.delete(handler)
    },
    metadata: { label },
    ready: Promise.resolve(),
  }

  return {
    calls,
    handle: (command, handler) => handlers.set(command, handler),
    fire: (event, payload) => listeners.get(event)?.forEach((h) => h({ event, payload })),
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    commandsCalled: () => calls.map((c) => c.command),
    sendOnChannel: (handle, message) => channels.get((handle as { id: number }).id)?.onmessage?.(message),
  }
}

export function removeFakeHost(): void {
  delete window.__KORVEX__
}
