// The chat of the room page that is open in this window. The room page's feature registry is made once per
// window, while the chat's state belongs to the page: the registered operations reach the page's chat here,
// and do nothing while no chat is open.
import { shallowRef } from 'vue'
import type { ChatComposer } from './composer/useChatComposer'
import type { RoomChat } from './roomChat'

export interface OpenChat {
  chat: RoomChat
  composer: ChatComposer
}

export const activeChat = shallowRef<OpenChat | null>(null)
