// What every media engine of a room window does for as long as it lives: it listens to its socket events, and
// it tears itself down the moment the store's session ends ("left", "kicked", "idle"), synchronously, so
// nothing of a finished session outlives it into the next.
import { onScopeDispose, watch } from 'vue'
import type { SessionState, SocketLike } from '@/realtime'

export const TEARDOWN_STATES: ReadonlySet<SessionState> = new Set<SessionState>(['left', 'kicked', 'idle'])

export type EngineListeners = ReadonlyArray<readonly [string, (payload: unknown) => void]>

/** Closes a producer (or anything closable) that may already have closed with its transport. */
export function closeQuietly(closable: { close(): void } | null | undefined): void {
  try {
    closable?.close()
  } catch {
    // Already closed with its transport.
  }
}

/** Listens to `listeners` on `socket` until the calling effect scope ends; runs `onDispose` then too. */
export function listenWhileInScope(socket: SocketLike, listeners: EngineListeners, onDispose?: () => void): void {
  for (const [event, listener] of listeners) socket.on(event, listener)
  onScopeDispose(() => {
    for (const [event, listener] of listeners) socket.off(event, listener)
    onDispose?.()
  })
}

/** Runs `leaveRoom` whenever the session's state becomes one that ends it. */
export function leaveWhenSessionEnds(session: { readonly state: SessionState }, leaveRoom: () => void): void {
  watch(
    () => session.state,
    (state) => {
      if (TEARDOWN_STATES.has(state)) leaveRoom()
    },
    { flush: 'sync' },
  )
}
