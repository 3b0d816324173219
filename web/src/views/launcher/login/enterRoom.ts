// Entering a room once the login has its JoinPayload. Inside the desktop host the room opens in a window of
// its own after the pre-join checks; in a plain browser this window joins through the room session store and
// shows the room itself.
import { readStorage, STORAGE_KEYS, writeStorage } from '@/api/authSession'
import { useSystemPause } from '@/api'
import type { AckReply } from '@/realtime/model'
import { useSocket, type HandshakeAuth } from '@/realtime/socket'
import { isDesktopHost } from '@/shell/host'
import type { JoinPayload } from '@/shell/joinPayload'
import { listRoomWindows, openRoomWindow } from '@/shell/roomWindows'
import { runPreJoinChecks, type PreJoinDeps } from './preJoinChecks'

export type JoinAnswer = AckReply

export interface EnterRoomDeps {
  isDesktopHost(): boolean
  preJoin(): PreJoinDeps
  openRoomWindow(payload: JoinPayload): Promise<unknown>
  /** Joins in this window; the answer arrives once the service (or the room's staff) decided. */
  joinHere(payload: JoinPayload, answer: (reply: JoinAnswer) => void): void
  writeRoomToken(token: string | null): void
}

/**
 * The launcher's socket has been open since the page started, with the room token stored at that time in its
 * handshake. An account login has just stored a new one, and the service grants a join only by the token of
 * the handshake, so the connection is reopened when the token changed.
 */
function joinThroughStore(payload: JoinPayload, answer: (reply: JoinAnswer) => void): void {
  const connection = useSocket()
  const stored = readStorage(STORAGE_KEYS.roomAuthToken)
  const sent = (connection.socket.auth as Partial<HandshakeAuth> | undefined)?.roomToken ?? null
  if ((connection.socket.connected || connection.socket.active) && sent !== stored) connection.disconnect()
  // The room's store is only needed once a room is entered in this window, so the launcher starts without it.
  void import('@/realtime/roomSession').then(({ useRoomSession }) =>
    useRoomSession().join({ roomId: payload.roomId, user: payload.user }, answer),
  )
}

export const defaultEnterRoomDeps: EnterRoomDeps = {
  isDesktopHost,
  preJoin: () => {
    const pause = useSystemPause()
    return {
      listRoomWindows,
      connection: useSocket(),
      isPaused: pause.isPaused,
      getMessage: pause.getMessage,
    }
  },
  openRoomWindow,
  joinHere: joinThroughStore,
  writeRoomToken: (token) => writeStorage(STORAGE_KEYS.roomAuthToken, token),
}

export type EnterResult =
  | { kind: 'refused'; text: string }
  /** Desktop host: the room window is opening. */
  | { kind: 'opened' }
  /** Browser: the store's join was sent; the answer follows. */
  | { kind: 'joining' }

/**
 * An account login stores its room token (or removes a stale one) before anything else, so the checks and the
 * room window act under the new login; a guest leaves the stored token alone.
 */
export async function enterRoom(
  payload: JoinPayload,
  account: boolean,
  onJoinAnswer: (reply: JoinAnswer) => void,
  deps: EnterRoomDeps = defaultEnterRoomDeps,
): Promise<EnterResult> {
  if (account) deps.writeRoomToken(payload.roomToken || null)
  if (deps.isDesktopHost()) {
    const refusal = await runPreJoinChecks(payload, deps.preJoin())
    if (refusal) return { kind: 'refused', text: refusal }
    // Not awaited: the room window joins by itself, and a refusal of the window shows nothing more.
    void deps.openRoomWindow(payload).catch(() => undefined)
    return { kind: 'opened' }
  }
  deps.joinHere(payload, onJoinAnswer)
  return { kind: 'joining' }
}
