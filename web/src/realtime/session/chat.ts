// Chat and private messages: the room's recent public messages, who is typing, the likes of public messages,
// and sending public and private messages, typing and likes.
import { SOCKET_EVENTS as EV } from '../events'
import type { ChatAudio, ChatImage, ChatMessage, MessageLikes, OutgoingChatMessage } from '../model'
import { defineConcern, idOf, isObject, nonEmptyString, withMember, type AckArg } from './concern'

/**
 * The newest lines kept in `messages`. The chat keeps its own lists; this one only has to hold what a view
 * that starts late can show, and must not grow for as long as a window stays in a room.
 */
export const MESSAGE_CAP = 500

export interface MessageStyle {
  textBold?: unknown
  textColor?: unknown
}

/** A message as the sending actions take it: content, image, audio, style and the caller's answer. */
type MessageArgs<R extends object> = [
  content: unknown,
  image?: ChatImage | null,
  audio?: ChatAudio | null,
  style?: MessageStyle | null,
  ack?: AckArg<R>,
]

export interface ChatFields {
  messages: ChatMessage[]
  /** Members typing in the public chat; every change replaces the set. */
  typingClientIds: ReadonlySet<string>
  /** Likes per public message; every change replaces the map. */
  messageLikes: ReadonlyMap<string, MessageLikes>
}

/** The payload of a public or private message, or null when there is nothing to send. */
export function buildOutgoingMessage(
  content: unknown,
  image?: ChatImage | null,
  audio?: ChatAudio | null,
  style?: MessageStyle | null,
): OutgoingChatMessage | null {
  const text = String(content ?? '').trim()
  if (!text && !image && !audio) return null
  const payload: OutgoingChatMessage = {}
  if (text) payload.content = text
  if (image) payload.image = image
  if (audio) payload.audio = audio
  if (typeof style?.textBold === 'boolean') payload.textBold = style.textBold
  if (typeof style?.textColor === 'string') payload.textColor = style.textColor
  return payload
}

const newestMessages = (list: ChatMessage[]): ChatMessage[] =>
  list.length > MESSAGE_CAP ? list.slice(list.length - MESSAGE_CAP) : list

export const roomChat = defineConcern({
  fields: (): ChatFields => ({
    messages: [],
    typingClientIds: new Set(),
    messageLikes: new Map(),
  }),

  create(ctx, state) {
    /** Sends a message when in the room and there is something to send; true when it went out. */
    function send<R extends object>(event: string, head: object, [content, image, audio, style, ack]: MessageArgs<R>): boolean {
      const payload = buildOutgoingMessage(content, image, audio, style)
      if (!ctx.inRoom() || !payload) return false
      ctx.emitWith(event, { ...head, ...payload }, ack)
      return true
    }

    return {
      listen(on) {
        on(EV.ROOM_USER_LEFT, (payload) => {
          const id = idOf(payload, 'clientId')
          if (id) state.typingClientIds = withMember(state.typingClientIds, id, false)
        })

        on(EV.CHAT_MESSAGE, (payload) => {
          if (!isObject(payload)) return
          const list = state.messages
          const kept = list.length >= MESSAGE_CAP ? list.slice(list.length - MESSAGE_CAP + 1) : list.slice()
          kept.push(payload as unknown as ChatMessage)
          state.messages = kept
        })

        on(EV.CHAT_TYPING_USER, (payload) => {
          const id = idOf(payload, 'clientId')
          if (!id) return
          state.typingClientIds = withMember(state.typingClientIds, id, (payload as { typing?: unknown }).typing === true)
        })

        on(EV.CHAT_MESSAGE_LIKES_UPDATED, (payload) => {
          const id = idOf(payload, 'messageId')
          if (!id) return
          const { count, likers } = payload as { count?: unknown; likers?: unknown }
          const next = new Map(state.messageLikes)
          if (typeof count !== 'number' || !(count > 0)) next.delete(id)
          else next.set(id, { count, likers: Array.isArray(likers) ? likers : [] })
          state.messageLikes = next
        })

        on(EV.CHAT_CLEARED, () => {
          state.messageLikes = new Map()
        })
      },

      applySnapshot(snapshot) {
        state.messages = newestMessages(Array.isArray(snapshot.recentMessages) ? snapshot.recentMessages : [])
        const likes = isObject(snapshot.messageLikes) ? snapshot.messageLikes : {}
        state.messageLikes = new Map(
          Object.entries(likes).map(([id, entry]) => [
            id,
            {
              count: typeof entry?.count === 'number' && Number.isFinite(entry.count) ? entry.count : 0,
              likers: Array.isArray(entry?.likers) ? entry.likers : [],
            },
          ]),
        )
      },

      applyRejoin(answer) {
        if (Array.isArray(answer.recentMessages)) state.messages = newestMessages(answer.recentMessages)
      },

      clearRoom() {
        state.messages = []
      },

      actions: {
        // True when the message went out: the composer keeps what was not sent.
        sendMessage: <R extends object>(...message: MessageArgs<R>): boolean => send(EV.CHAT_SEND, {}, message),
        sendDM: <R extends object>(toClientId: string, ...message: MessageArgs<R>): boolean =>
          send(EV.CHAT_DM_SEND, { toClientId }, message),
        sendTyping(typing: unknown): void {
          if (ctx.inRoom()) ctx.socket.emit(EV.CHAT_TYPING, { typing: Boolean(typing) })
        },
        toggleMessageLike<R extends object>(messageId: unknown, ack?: AckArg<R>): void {
          if (nonEmptyString(messageId)) ctx.roomRequest(EV.CHAT_MESSAGE_LIKE_TOGGLE, { messageId }, ack)
        },
      },
    }
  },
})
