// How the window's own connection stands, with the ten seconds the page gives a dropped connection to come
// back before it gives up on the room. The store keeps its own, much longer rejoin window; the page does not
// wait that out.
import { onBeforeUnmount, onMounted, ref, type Ref } from 'vue'
import { useSocket, type SocketLike } from '@/realtime'

export type ConnectionPhase = 'connected' | 'connecting' | 'reconnecting' | 'lost'

export const LOST_CONNECTION_SECONDS = 10

export interface WatchedSocket extends SocketLike {
  readonly connected: boolean
}

export interface ConnectionStatus {
  phase: Ref<ConnectionPhase>
  remainingSeconds: Ref<number>
  /** Starts following the socket. */
  start(): void
  /** Stops following it and stops a running countdown. */
  stop(): void
}

export function createConnectionStatus(onLost: () => void, socket: WatchedSocket): ConnectionStatus {
  const phase = ref<ConnectionPhase>(socket.connected ? 'connected' : 'connecting')
  const remainingSeconds = ref(LOST_CONNECTION_SECONDS)
  let wasConnected = socket.connected
  let countdown: ReturnType<typeof setInterval> | null = null

  const stopCountdown = () => {
    if (countdown !== null) clearInterval(countdown)
    countdown = null
  }

  const onConnect = () => {
    stopCountdown()
    phase.value = 'connected'
    remainingSeconds.value = LOST_CONNECTION_SECONDS
    wasConnected = true
  }

  const onDisconnect = () => {
    // "lost" is final for the page; a drop before the first connection is no lost connection.
    if (phase.value === 'lost' || !wasConnected) return
    phase.value = 'reconnecting'
    stopCountdown()
    remainingSeconds.value = LOST_CONNECTION_SECONDS
    countdown = setInterval(() => {
      remainingSeconds.value -= 1
      if (remainingSeconds.value > 0) return
      stopCountdown()
      phase.value = 'lost'
      onLost()
    }, 1000)
  }

  return {
    phase,
    remainingSeconds,
    start() {
      socket.on('connect', onConnect)
      socket.on('disconnect', onDisconnect)
    },
    stop() {
      socket.off('connect', onConnect)
      socket.off('disconnect', onDisconnect)
      stopCountdown()
    },
  }
}

/** Follows the window's socket from mount until just before unmount. */
export function useConnectionStatus({ onLost }: { onLost: () => void }, socket: WatchedSocket = useSocket().socket) {
  const status = createConnectionStatus(onLost, socket)
  onMounted(status.start)
  onBeforeUnmount(status.stop)
  return { phase: status.phase, remainingSeconds: status.remainingSeconds }
}
