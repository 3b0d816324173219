// The call views' rules: how long a call has lasted as the in-call window shows it, and which notice the room
// page shows when a call goes away.

const twoDigits = (n: number): string => String(n).padStart(2, '0')

/** Minutes and seconds since `startedAt` ("mm:ss", a clock read before the start as "00:00"); "0:00" without a start. */
export function formatCallDuration(startedAt: number | null | undefined, now: number): string {
  if (!startedAt || !Number.isFinite(startedAt)) return '0:00'
  const seconds = Math.max(0, Math.floor((now - startedAt) / 1000))
  return `${twoDigits(Math.floor(seconds / 60))}:${twoDigits(seconds % 60)}`
}

export interface CallNotice {
  kind: 'warning' | 'info'
  /** Catalogue keys of the notice's title and, when it has one, its text. */
  title: string
  body?: string
}

const T = (name: string) => `chat.room.toast.${name}`

const REJECTION_NOTICES: Readonly<Record<string, CallNotice>> = Object.freeze({
  'no-answer': { kind: 'warning', title: T('noAnswer'), body: T('noAnswerBody') },
  rejected: { kind: 'warning', title: T('callRejected'), body: T('callRejectedBody') },
  gone: { kind: 'warning', title: T('userLeft'), body: T('userLeftBody') },
})

/** The notice for the own call that was turned away (no answer, refused, callee gone, anything else). */
export function rejectionNotice(reason: string): CallNotice {
  return REJECTION_NOTICES[reason] ?? { kind: 'info', title: T('callEnded') }
}

const END_NOTICES: Readonly<Record<string, CallNotice>> = Object.freeze({
  disconnected: { kind: 'warning', title: T('callEnded'), body: T('callEndedBody') },
  'no-answer': { kind: 'info', title: T('callEnded') },
})

/** The notice for a call in progress that ended; null where the ended-call dialog says enough. */
export function endNotice(reason: string): CallNotice | null {
  return END_NOTICES[reason] ?? null
}
