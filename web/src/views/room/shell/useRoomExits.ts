// The ways out of the room: the lost-connection exit (the ten-second countdown, the overlay's Leave, the
// store giving up its rejoin, Cancel on the reconnecting card), the kick and ban alerts, and closing the
// window from the refused-join alert. Inside the host each closes the window; in a plain browser each routes
// back to the launcher.
import { computed, ref, watch } from 'vue'
import type { Router } from 'vue-router'
import { SOCKET_EVENTS, useSocketEvent, type RoomSession } from '@/realtime'
import { currentWindow, isDesktopHost } from '@/shell/host'
import type { RoomFeatures } from '../roomFeatures'
import { reconnectRemainingDisplay } from './countdown'
import { useConnectionStatus, type WatchedSocket } from './useConnectionStatus'

export const CONNECTION_LOST_FLAG = 'korvex.connectionLost'
const DEFAULT_ACTOR = 'an admin'

interface StaffRemoval {
  targetClientId?: unknown
  actorUsername?: unknown
}

export interface RoomExitDeps {
  chatRoom: RoomSession
  socket: WatchedSocket
  router: Router
  closeWindow(): unknown
  features: RoomFeatures
  sessionStorage: Pick<Storage, 'setItem'> | null
}

export function useRoomExits({ chatRoom, socket, router, closeWindow, features, sessionStorage }: RoomExitDeps) {
  function exitRoom(): void {
    if (isDesktopHost()) void closeWindow()
    else void router.push('/')
  }

  let leftForLostConnection = false
  function onLeaveOverlay(): void {
    if (leftForLostConnection) return
    leftForLostConnection = true
    chatRoom.reset()
    try {
      sessionStorage?.setItem(CONNECTION_LOST_FLAG, '1')
    } catch {
      // The launcher then shows no notice; leaving still happens.
    }
    exitRoom()
  }

  function closeRoomWindow(): void {
    if (!isDesktopHost()) {
      router.back()
      return
    }
    currentWindow()
      .then((win) => win.close())
      .catch(() => router.back())
  }

  const connection = useConnectionStatus({ onLost: onLeaveOverlay }, socket)
  const connLostRemainingDisplay = computed(() => reconnectRemainingDisplay(chatRoom.reconnectMsRemaining))
  function onConnLostCancel(): void {
    chatRoom.cancelReconnect()
    onLeaveOverlay()
  }
  // "kicked" is the store's word for a session it can no longer resume.
  watch(
    () => chatRoom.state,
    (state) => {
      if (state === 'kicked') onLeaveOverlay()
    },
  )

  const kickedByUsername = ref<string | null>(null)
  const bannedByUsername = ref<string | null>(null)
  const actorIfMe = (p: StaffRemoval | null | undefined): string | null => {
    const own = chatRoom.you?.clientId
    if (!own || p?.targetClientId !== own) return null
    return typeof p.actorUsername === 'string' && p.actorUsername !== '' ? p.actorUsername : DEFAULT_ACTOR
  }
  for (const [event, actor] of [
    [SOCKET_EVENTS.CHAT_KICKED, kickedByUsername],
    [SOCKET_EVENTS.CHAT_USER_BANNED, bannedByUsername],
  ] as const) {
    useSocketEvent<StaffRemoval>(
      event,
      (p) => {
        const name = actorIfMe(p)
        if (name !== null) actor.value = name
      },
      socket,
    )
  }
  watch([kickedByUsername, bannedByUsername], ([kicked, banned]) => {
    if (kicked !== null || banned !== null) features.points?.closeDialogs()
  })
  // The store is reset first, so the teardown that follows sends no room:leave.
  const dismiss = (actor: typeof kickedByUsername) => () => {
    actor.value = null
    chatRoom.reset()
    exitRoom()
  }

  return {
    closeRoomWindow,
    connPhase: connection.phase,
    remainingSeconds: connection.remainingSeconds,
    onLeaveOverlay,
    connLostRemainingDisplay,
    onConnLostCancel,
    kickedByUsername,
    bannedByUsername,
    dismissKickedModal: dismiss(kickedByUsername),
    dismissBannedModal: dismiss(bannedByUsername),
  }
}
