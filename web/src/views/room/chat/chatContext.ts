// The open chat and its composer, handed from RoomChat to the parts it is drawn with.
import { inject, type InjectionKey } from 'vue'
import type { ChatComposer } from './composer/useChatComposer'
import type { RoomChat } from './roomChat'

export const CHAT_KEY: InjectionKey<RoomChat> = Symbol('room chat')
export const COMPOSER_KEY: InjectionKey<ChatComposer> = Symbol('room chat composer')

export function useChat(): RoomChat {
  const chat = inject(CHAT_KEY)
  if (!chat) throw new Error('useChat() outside RoomChat')
  return chat
}

export function useComposer(): ChatComposer {
  const composer = inject(COMPOSER_KEY)
  if (!composer) throw new Error('useComposer() outside RoomChat')
  return composer
}
