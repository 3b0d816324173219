// The webcam views' rules: who may open the camera in a room, what the viewer window shows, and its sizes.
import { isStaffType, normalizeAccountType, type WhoCan } from '@/realtime'
import type { ViewerStatus } from '../media'

/**
 * Why the room does not let a member of `type` publish (the toast key under chat.room.toast), or null when it
 * does. The setting defaults to "all"; the owner counts as staff.
 */
export function cameraRefusal(
  whoCanPublish: WhoCan | string | null | undefined,
  type: unknown,
): 'cameraUnavailable' | 'cameraUnavailableMember' | null {
  const rank = normalizeAccountType(type)
  const staff = rank === 'owner' || isStaffType(rank)
  switch (whoCanPublish ?? 'all') {
    case 'disabled':
      return 'cameraUnavailable'
    case 'admins':
      return staff ? null : 'cameraUnavailableMember'
    case 'membersAdmins':
      return staff || rank === 'member' || rank === 'registered' ? null : 'cameraUnavailableMember'
    default:
      return null
  }
}

export type ViewerBody = 'video' | 'waiting' | 'ended' | 'blocked' | 'connecting'

/** What the viewer window's body shows for the own request's status and whether a stream has arrived. */
export function viewerBody(status: ViewerStatus | null, hasStream: boolean): ViewerBody {
  switch (status) {
    case 'waiting':
      return 'waiting'
    case 'stopped':
      return 'ended'
    case 'kicked':
      return 'blocked'
    case 'accepted':
      return hasStream ? 'video' : 'connecting'
    default:
      return 'connecting'
  }
}

/** The viewer window's widths for the sizes x1 to x4. */
export const VIEWER_WIDTHS = [320, 480, 720, 960] as const
export type ViewerSize = 1 | 2 | 3 | 4
