// Inside the desktop host a room opens in a window of its own, and a refused join there would open a window
// only to close it again. So before the window opens the launcher asks what it can cheaply know: whether that
// room or two rooms are already open, whether the user is banned there or the name is in use, and whether
// joining is paused. The socket questions pass when the service does not answer in time.
import { SOCKET_EVENTS } from '@/realtime/events'
import type { CheckBanReply, CheckUsernameReply } from '@/realtime/model'
import type { JoinPayload } from '@/shell/joinPayload'
import { MAX_ROOM_WINDOWS } from '@/shell/roomWindows'
import { refusalText } from './loginTexts'
import { askOverSocket, defaultCheckTiming, type CheckConnection, type CheckTiming } from './socketCheck'
import { translateLoginError } from './translateLoginError'

export interface PreJoinDeps {
  listRoomWindows(): Promise<ReadonlyArray<{ roomId: number | null }>>
  connection: CheckConnection
  isPaused(key: string): boolean
  getMessage(key: string): string | null
  timing?: CheckTiming
}

export function checkBan(payload: JoinPayload, deps: PreJoinDeps): Promise<CheckBanReply | null> {
  if (!payload.roomId) return Promise.resolve(null)
  return askOverSocket<CheckBanReply>(
    deps.connection,
    SOCKET_EVENTS.ROOM_CHECK_BAN,
    { roomId: payload.roomId },
    deps.timing ?? defaultCheckTiming,
  )
}

export function checkUsername(payload: JoinPayload, deps: PreJoinDeps): Promise<CheckUsernameReply | null> {
  const username = payload.user?.username
  if (!payload.roomId || !username) return Promise.resolve(null)
  return askOverSocket<CheckUsernameReply>(
    deps.connection,
    SOCKET_EVENTS.ROOM_CHECK_USERNAME,
    { roomId: payload.roomId, username },
    deps.timing ?? defaultCheckTiming,
  )
}

/** The refusal text, or null when the room window may open. */
export async function runPreJoinChecks(payload: JoinPayload, deps: PreJoinDeps): Promise<string | null> {
  const open = await deps.listRoomWindows()
  const roomId = Number(payload.roomId)
  if (open.some((entry) => entry.roomId !== null && Number(entry.roomId) === roomId)) {
    return refusalText('alreadyInRoom')
  }
  if (open.length >= MAX_ROOM_WINDOWS) return refusalText('twoRoomsMax')

  const ban = await checkBan(payload, deps)
  if (ban?.banned === true) return translateLoginError(ban.error?.message) || refusalText('bannedFromRoom')

  const name = await checkUsername(payload, deps)
  if (name?.taken === true) return refusalText('usernameTaken')

  if (deps.isPaused('room_join')) {
    return deps.getMessage('room_join') ?? refusalText('roomJoinPaused')
  }
  return null
}
