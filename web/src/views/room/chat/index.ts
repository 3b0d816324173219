// The room chat as the room page takes it: `RoomChat` (the chat area with its composer) and `installRoomChat`,
// which offers the chat and the composer to the page's feature registry (the chat area, the like items of the
// member menu opened from a chat line, the member menu's private chat and mention items, showing the public
// tab, the teardown's typing, recording and playback stops). `addSystemNotice` is how other room features
// write notices into the chat.
import { registerRoomFeature } from '../roomFeatures'
import { activeChat } from './activeChat'
import ChatMessageMenuItems from './ChatMessageMenuItems.vue'
import type { NoticeValues } from './notices'
import RoomChat from './RoomChat.vue'
import { PUBLIC_TAB } from './conversations'

export { default as RoomChat } from './RoomChat.vue'
export type { ChatHost, ChatPersonalSettings } from './chatHost'
export type { NoticeValues } from './notices'
export type { MessageTarget } from './chatTypes'

/** Adds a notice to the open chat (nothing while no chat is open). */
export function addSystemNotice(type: string, values: NoticeValues = {}): void {
  activeChat.value?.chat.notices.addSystemNotice(type, values)
}

/** Offers the chat and its composer to the room page. */
export function installRoomChat(): void {
  registerRoomFeature('chat', {
    ChatArea: RoomChat,
    MessageMenuItems: ChatMessageMenuItems,
    openPrivateChat: (row) => activeChat.value?.chat.conversations.openPrivateChat({ id: row.id, name: row.name }),
    hasPrivateConversation: (clientId) => activeChat.value?.chat.conversations.hasPrivateConversation(clientId) ?? false,
    showPrivateRejected: (name) => activeChat.value?.chat.conversations.showPrivateRejected(name),
    showPublicTab: () => activeChat.value?.chat.conversations.switchTab(PUBLIC_TAB),
    stopMedia: () => activeChat.value?.chat.media.stopMedia(),
  })
  registerRoomFeature('composer', {
    text: () => activeChat.value?.composer.newMessage.value ?? '',
    setText: (text) => activeChat.value?.composer.setText(text),
    focus: () => activeChat.value?.composer.focus(),
    stopTyping: () => activeChat.value?.composer.stopTyping(),
    stopRecording: () => activeChat.value?.composer.stopRecording(),
  })
}
