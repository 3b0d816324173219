// Staff actions go to the service with an acknowledgement; while one is unanswered, pressing the same action
// again sends nothing (a double click must not kick, ban or broadcast twice). The store drops room requests
// outside the room without answering, so nothing is marked pending then; and an answer lost with a dropped
// connection never comes, so leaving the room state forgets every pending action.
import { shallowRef } from 'vue'
import type { AckReply } from '@/realtime'
import type { Translate } from './muteTexts'

export type Ack = (reply: AckReply) => void

export function createAckRunner(inRoom: () => boolean) {
  const pending = shallowRef<ReadonlySet<string>>(new Set())
  const mark = (key: string, on: boolean) => {
    const next = new Set(pending.value)
    if (on) next.add(key)
    else next.delete(key)
    pending.value = next
  }

  /**
   * Sends with `send` unless `key` is pending (or the room is not joined, unless `anyState`); `done` gets the
   * answer. True when it was sent.
   */
  function run(key: string, send: (ack: Ack) => void, done: Ack, { anyState = false } = {}): boolean {
    if (pending.value.has(key) || (!anyState && !inRoom())) return false
    mark(key, true)
    send((reply) => {
      mark(key, false)
      done(reply)
    })
    return true
  }

  return {
    run,
    isPending: (key: string) => pending.value.has(key),
    forget: () => {
      pending.value = new Set()
    },
  }
}

export type AckRunner = ReturnType<typeof createAckRunner>

export interface Notifier {
  success(title: string, message?: string): unknown
  error(title: string, message?: string): unknown
  warning(title: string, message?: string): unknown
  info(title: string, message?: string): unknown
}

/** The service's message of a failed answer, or "". */
export function replyMessage(reply: AckReply | null | undefined): string {
  const message = reply?.error?.message
  return typeof message === 'string' ? message : ''
}

/**
 * Reports a failed answer: the title with the service's message, else the fallback text (a catalogue key),
 * else the title alone.
 */
export function reportFailure(
  notify: Notifier,
  t: Translate,
  reply: AckReply | null | undefined,
  titleKey: string,
  fallbackKey?: string,
  kind: 'error' | 'warning' = 'error',
): void {
  const message = replyMessage(reply) || (fallbackKey ? t(fallbackKey) : '')
  notify[kind](t(titleKey), message || undefined)
}
