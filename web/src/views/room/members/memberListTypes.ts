// What the member list is made over: the store's member data and actions, the user's standing, the floor
// state, the page's popups and feature registry. Its own module, so that the list and its menu's actions
// (userMenuActions.ts) both take it without importing each other.
import type { Ref } from 'vue'
import type { RoomSession } from '@/realtime'
import type { RoomFeatures } from '../roomFeatures'
import type { CurrentUser } from '../shell/currentUser'
import type { Popups } from '../shell/popups'
import type { MicState } from './memberRows'

export type MemberStore = Pick<
  RoomSession,
  | 'users'
  | 'you'
  | 'micSpeakerIds'
  | 'micQueueIds'
  | 'mutedClientIds'
  | 'webcamPublishers'
  | 'typingClientIds'
  | 'ignoredClientIds'
  | 'toggleIgnore'
  | 'releaseMic'
>

export interface MemberListDeps {
  store: MemberStore
  currentUser: Ref<CurrentUser>
  isCurrentUserVip: Ref<boolean>
  myMicState: Ref<MicState>
  popups: Popups
  features: RoomFeatures
  /** The `voice_call` pause flag: paused, and the service's message. */
  callPause(): { paused: boolean; message: string | null }
  warn(title: string, message: string): void
  t(key: string, params?: Record<string, unknown>): string
}
