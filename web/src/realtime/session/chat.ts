// Chat and private messages: the room's recent public messages, who is typing, the likes of public messages,
// and sending public and private messages, typing and likes.
//
// A message sent with an answer always gets exactly one. The socket forgets the answers it is waiting for when
// the connection drops, and a line written just before the drop may never have reached the service; so the
// store keeps every unanswered send, and once the room is back it answers each itself: delivered when the
// room's recent messages hold it under a new id, else refused with CONNECTION_LOST, so that its writer can
// offer it again. Nothing is re-sent by the store.
import { SOCKET_EVENTS as EV } from '../events'
import type { AckReply, ChatAudio, ChatImage, ChatMessage, MessageLikes, OutgoingChatMessage } from '../model'
import { defineConcern, idOf, isObject, nonEmptyString, withMember, type AckArg } from './concern'

/**
 * The newest lines kept in `messages`. The chat keeps its own lists; this one only has to hold what a view
 * that starts late can show, and must not grow for as long as a window stays in a room.
 */
export const MESSAGE_CAP = 500

/** The store's own answer to a send that the connection's drop kept from the room. */
export const CONNECTION_LOST = 'CONNECTION_LOST'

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

/** What tells an own message apart from other own messages: its recipient, text, picture and voice note. */
function messageKey(to: string | null, message: OutgoingChatMessage | ChatMessage): string {
  return JSON.stringify([to, message.content ?? '', message.image?.url ?? message.image?.dataUrl ?? '', message.audio?.dataUrl ?? ''])
}

/** A send waiting for the service's answer. */
interface PendingSend {
  key: string
  /** Ids of the own public messages with the same key known when it was sent: any other one is this send. */
  knownIds: ReadonlySet<string>
  /** The connection dropped before the answer came. */
  cutOff: boolean
  answer(reply: AckReply<{ data?: { id?: string } }>): void
}

export const roomChat = defineConcern({
  fields: (): ChatFields => ({
    messages: [],
    typingClientIds: new Set(),
    messageLikes: new Map(),
  }),

  create(ctx, state) {
    const pending = new Set<PendingSend>()
    const ownPublic = (message: ChatMessage | undefined) => message?.user?.clientId === ctx.clientId && !message.to

    /** Sends a message when in the room and there is something to send; true when it went out. */
    function send<R extends object>(event: string, head: { toClientId?: string }, [content, image, audio, style, ack]: MessageArgs<R>): boolean {
      const payload = buildOutgoingMessage(content, image, audio, style)
      if (!ctx.inRoom() || !payload) return false
      if (typeof ack !== 'function') {
        ctx.socket.emit(event, { ...head, ...payload })
        return true
      }
      const key = messageKey(head.toClientId ?? null, payload)
      const knownIds = new Set(state.messages.filter((m) => ownPublic(m) && messageKey(null, m) === key).map((m) => String(m.id)))
      const deliver = ack as (reply: unknown) => void
      const entry: PendingSend = {
        key,
        knownIds,
        cutOff: false,
        answer: (reply) => {
          if (pending.delete(entry)) deliver(reply)
        },
      }
      pending.add(entry)
      ctx.socket.emit(event, { ...head, ...payload }, entry.answer)
      return true
    }

    /** The room is back: every send cut off by the drop is answered, delivered or lost, from its recent messages. */
    function settleCutOff(recent: readonly ChatMessage[] | null): void {
      for (const entry of [...pending]) {
        if (!entry.cutOff) continue
        const delivered = recent?.find((m) => ownPublic(m) && messageKey(null, m) === entry.key && !entry.knownIds.has(String(m.id)))
        if (delivered) entry.answer({ ok: true, data: { id: String(delivered.id) } })
        else entry.answer({ ok: false, error: { code: CONNECTION_LOST, message: '' } })
      }
    }

    return {
      listen(on) {
        // The socket will never answer what it sent before the drop.
        on('disconnect', () => {
          for (const entry of pending) entry.cutOff = true
        })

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
        settleCutOff(Array.isArray(snapshot.recentMessages) ? snapshot.recentMessages : null)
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
        settleCutOff(Array.isArray(answer.recentMessages) ? answer.recentMessages : null)
        if (Array.isArray(answer.recentMessages)) state.messages = newestMessages(answer.recentMessages)
      },

      clearRoom() {
        // The room is gone for good: what the drop cut off will not be found any more.
        settleCutOff(null)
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
