// The room chat made of its parts: the conversations (lists, tabs, unread state), the notices, the message
// and like menus, the pictures and voice notes, and the look of a line. Everything the page offers comes in
// through `RoomChatDeps`, so the parts run the same in the room page, in a test page and in unit tests.
import type { RoomSession, SocketLike } from '@/realtime'
import type { Popups } from '../shell/popups'
import { createChatMedia } from './chatMedia'
import { createChatNotices } from './chatNotices'
import type { ChatAudio, ChatNotifier, ChatSounds, ChatUser, MessageTarget } from './chatTypes'
import { createConversations } from './conversations'
import { createLineLook } from './lineLook'
import { createMessageMenus } from './messageMenus'
import type { Translate } from './richText'

export type ChatStore = Pick<
  RoomSession,
  'you' | 'users' | 'state' | 'messages' | 'design' | 'privateMessages' | 'messageLikes' | 'toggleMessageLike'
>

export interface RoomChatDeps {
  store: ChatStore
  socket: SocketLike
  currentUser(): ChatUser
  sounds: ChatSounds
  popups: Popups
  t: Translate
  /** The language `t` writes in, read live. */
  language(): string
  notify: ChatNotifier
  /** The personal font size in pixels. */
  fontSize(): number
  /** The picture of a member by name (picture 0 for a stranger). */
  profileImage(name: string): string
  /** The member menu's message mode, when the member menu offers one (see createMessageMenus). */
  memberMenuForMessage?(): ((event: MouseEvent, memberClientId: string, target: MessageTarget) => boolean) | null
  /** The clear-chat action of moderation; null until moderation is in the room. */
  moderationClear?(): (() => void) | null
  createAudio?(src: string): ChatAudio
  now?(): number
}

export function createRoomChat(deps: RoomChatDeps) {
  const { store, socket, sounds, notify, t } = deps
  const now = () => (deps.now ? deps.now() : Date.now())
  const accountType = () => deps.currentUser().accountType

  const conversations = createConversations({ store, socket, accountType, sounds, notify, t, now })
  const notices = createChatNotices({ store, socket, conversations, accountType, sounds, notify, t, language: deps.language, now })
  const look = createLineLook({ store, currentUser: deps.currentUser, fontSize: deps.fontSize, profileImage: deps.profileImage })
  const menus = createMessageMenus({
    store,
    conversations,
    currentUser: deps.currentUser,
    popups: deps.popups,
    memberNamed: look.memberNamed,
    memberMenuForMessage: deps.memberMenuForMessage,
    moderationClear: deps.moderationClear,
  })
  const media = createChatMedia(deps.createAudio)

  return {
    t,
    conversations,
    notices,
    menus,
    media,
    look,
    dispose(): void {
      menus.dispose()
      media.stopMedia()
    },
  }
}

export type RoomChat = ReturnType<typeof createRoomChat>
