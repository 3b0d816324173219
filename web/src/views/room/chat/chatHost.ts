// What the chat takes from the page it lives in. In the room window this is the room page (its store, rank
// record, sounds, popups, personal settings and member pictures); a test page or a unit test can hand the
// chat a host of its own instead.
import { getImageUrl, UploadService } from '@/api'
import { useSocket, type RoomSession, type SocketLike } from '@/realtime'
import { notify } from '@/shell/useNotifications'
import type { RoomPage } from '../shell/roomPage'
import type { Popups } from '../shell/popups'
import type { ComposerUser } from './composer/useChatComposer'
import type { Translate } from './richText'
import type { ChatNotifier, ChatSounds, ChatUser, MessageTarget } from './chatTypes'
import type { ChatStore } from './roomChat'

export interface ChatPersonalSettings {
  fontSize: number
  textBold: boolean
  textColor: string
}

export interface ChatHost {
  store: ChatStore & Pick<RoomSession, 'sendMessage' | 'sendDM' | 'sendTyping'>
  socket: SocketLike
  currentUser(): ChatUser & ComposerUser
  sounds: ChatSounds
  popups: Popups
  notify: ChatNotifier
  t: Translate
  /** The language `t` writes in, read live. */
  language(): string
  /** The personal settings, read live. */
  settings: ChatPersonalSettings
  profileImage(name: string): string
  upload(file: Blob, fileName: string): Promise<{ data?: unknown }>
  imageUrl(path: string): string
  /** The member menu's message mode, when the member menu offers one. */
  memberMenuForMessage(): ((event: MouseEvent, memberClientId: string, target: MessageTarget) => boolean) | null
  /** Moderation's clear-chat action, when moderation is in the room. */
  moderationClear(): (() => void) | null
}

export function chatHostFromRoomPage(page: RoomPage): ChatHost {
  return {
    store: page.chatRoom,
    socket: useSocket().socket,
    currentUser: () => page.currentUser.value,
    sounds: page.sounds,
    popups: page.popups,
    notify,
    t: page.t,
    language: () => page.language.value,
    settings: page.meSettings,
    profileImage: page.members.getUserProfileImage,
    upload: UploadService.uploadChatImage,
    imageUrl: getImageUrl,
    memberMenuForMessage: () => page.members.openUserMenuForMessage,
    moderationClear: () => {
      const moderation = page.features.moderation
      return moderation?.clearTextForAll ? () => moderation.clearTextForAll?.() : null
    },
  }
}
