// The support tickets' rules: the labels of types, statuses and senders, a ticket of the service as the
// history lists it and as the ticket view shows it, the unread mark and the seen answers kept per customer,
// when a new ticket must wait for an open one, and the checks of an identity-proof picture. Pure functions
// (storage aside), so each rule is a row of a table in the tests.
import { readStorage, writeStorage } from '@/api/authSession'
import { formatDate } from '../../shared/formatDate'
import { translateOr } from '../../shared/translateOr'
import { formatWithdrawContent, formatWithdrawDetails } from '../withdrawals/withdrawTexts'

export interface TicketType {
  id: number | string
  type: string
  priority: string
  responseTime: string
}

const text = (value: unknown) => (typeof value === 'string' ? value : '')

export function toTicketTypes(answer: unknown): TicketType[] {
  if (!Array.isArray(answer)) return []
  return answer
    .filter((t) => t && typeof t === 'object')
    .map((t) => ({ id: t.id, type: text(t.type), priority: text(t.priority), responseTime: text(t.response_time) }))
}

/** The badge of a type's priority: its own colour for "high" and "urgent", else the normal one. */
export function priorityClass(priority: unknown): 'high' | 'urgent' | 'normal' {
  const value = text(priority).toLowerCase()
  return value === 'high' || value === 'urgent' ? value : 'normal'
}

const LABELS: Readonly<Record<'type' | 'status' | 'sender', Readonly<Record<string, string>>>> = Object.freeze({
  type: {
    withdrawal: 'chat.support.ticketHistory.types.withdrawal',
    'service purchase': 'chat.support.ticketHistory.types.servicePurchase',
    general: 'chat.support.ticketHistory.types.general',
    'support request': 'chat.support.ticketHistory.types.supportRequest',
  },
  status: {
    open: 'chat.support.ticketHistory.statuses.open',
    pending: 'chat.support.ticketHistory.statuses.pending',
    answered: 'chat.support.ticketHistory.statuses.answered',
    closed: 'chat.support.ticketHistory.statuses.closed',
    completed: 'chat.support.ticketHistory.statuses.completed',
  },
  sender: {
    you: 'chat.support.ticketHistory.senders.you',
    support: 'chat.support.ticketHistory.senders.support',
  },
})

/** A type, status or sender in the user's language; a value without a label shows as it is. */
export function ticketLabel(kind: keyof typeof LABELS, value: unknown): string {
  const raw = text(value)
  const key = LABELS[kind][raw.trim().toLowerCase()]
  return key ? translateOr(key, raw) : raw
}

/** A ticket of the service: the history list's form (with `lastResponse`) or the single ticket's. */
export interface ServiceTicket {
  id: number | string
  type?: string | null
  details?: string | null
  content?: string | null
  status?: string | null
  created?: string | null
  actionRequired?: string | null
  lastResponse?: { id?: number | string | null; isCustomer?: boolean; date?: string | null } | null
  responses?: ServiceResponse[] | null
}

export interface ServiceResponse {
  id: number | string
  isCustomer?: boolean
  date?: string | null
  content?: string | null
  hasSecrets?: boolean
  attachments?: unknown
}

export interface LastResponse {
  id: number | string | null
  isCustomer: boolean
  date: string
  sender: string
}

export interface TicketEntry {
  id: number | string
  type: string
  typeLabel: string
  details: string
  description: string
  status: string
  statusLabel: string
  dateOpened: string
  lastResponse: LastResponse
}

/** A date as the ticket lists show it, or the unknown-date text. */
function ticketDate(value: unknown, unknown: string): string {
  const shown = formatDate(value)
  return shown === 'N/A' ? unknown : shown
}

/**
 * Labels for a whole list, looked up once per distinct value: a long history must not pay a catalogue lookup
 * per row.
 */
export function ticketLabeller() {
  const cache = new Map<string, string>()
  const label = (kind: 'type' | 'status' | 'sender', value: string) => {
    const key = `${kind}\u0000${value}`
    let found = cache.get(key)
    if (found === undefined) cache.set(key, (found = ticketLabel(kind, value)))
    return found
  }
  return {
    label,
    unknownDate: translateOr('chat.support.ticketHistory.defaults.unknownDate', 'Unknown date'),
    noDetails: translateOr('chat.support.ticketHistory.defaults.noDetails', 'No details'),
    noContent: translateOr('chat.support.ticketHistory.defaults.noContent', 'No content'),
  }
}

export type TicketLabeller = ReturnType<typeof ticketLabeller>

export function toTicketEntry(ticket: ServiceTicket, labels: TicketLabeller = ticketLabeller()): TicketEntry {
  const type = text(ticket.type) || 'General'
  const status = text(ticket.status) || 'Open'
  const dateOpened = ticketDate(ticket.created, labels.unknownDate)
  const last = ticket.lastResponse
  const lastResponse: LastResponse = last
    ? {
        id: last.id ?? null,
        isCustomer: last.isCustomer === true,
        date: ticketDate(last.date, labels.unknownDate),
        sender: labels.label('sender', last.isCustomer === true ? 'You' : 'Support'),
      }
    : { id: null, isCustomer: true, date: dateOpened, sender: labels.label('sender', 'You') }
  return {
    id: ticket.id,
    type,
    typeLabel: labels.label('type', type),
    details: formatWithdrawDetails(text(ticket.details) || labels.noDetails),
    description: formatWithdrawContent(text(ticket.content) || labels.noContent),
    status,
    statusLabel: labels.label('status', status),
    dateOpened,
    lastResponse,
  }
}

const sameLast = (a: LastResponse, b: LastResponse) =>
  a.id === b.id && a.isCustomer === b.isCustomer && a.date === b.date && a.sender === b.sender

export function sameEntry(a: TicketEntry, b: TicketEntry): boolean {
  return (
    a.id === b.id &&
    a.type === b.type &&
    a.typeLabel === b.typeLabel &&
    a.details === b.details &&
    a.description === b.description &&
    a.status === b.status &&
    a.statusLabel === b.statusLabel &&
    a.dateOpened === b.dateOpened &&
    sameLast(a.lastResponse, b.lastResponse)
  )
}

/**
 * The fresh list, keeping each entry that did not change as the very object shown before (its row is left
 * alone), and the old list itself when nothing changed at all.
 */
export function reconcileEntries(old: readonly TicketEntry[], fresh: TicketEntry[]): readonly TicketEntry[] {
  const byId = new Map(old.map((entry) => [entry.id, entry]))
  let changed = old.length !== fresh.length
  const merged = fresh.map((entry, i) => {
    const before = byId.get(entry.id)
    const kept = before && sameEntry(before, entry) ? before : entry
    if (kept !== old[i]) changed = true
    return kept
  })
  return changed ? merged : old
}

// --- the unread mark ------------------------------------------------------------------------------------------

export type SeenReplies = Readonly<Record<string, number>>

export const seenRepliesKey = (customerId: string | null) => `cs.seenReplies.${customerId || 'anon'}`

/** The seen answers stored for the customer; an unreadable value counts as none. */
export function readSeenReplies(customerId: string | null): SeenReplies {
  try {
    const parsed: unknown = JSON.parse(readStorage(seenRepliesKey(customerId)) ?? '{}')
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as SeenReplies) : {}
  } catch {
    return {}
  }
}

export function writeSeenReplies(customerId: string | null, seen: SeenReplies): void {
  writeStorage(seenRepliesKey(customerId), JSON.stringify(seen))
}

/** Unread: the last answer is support's, has an id, and that id is above the one the customer has seen. */
export function ticketIsUnread(entry: TicketEntry, seen: SeenReplies): boolean {
  const last = entry.lastResponse
  if (!last || last.isCustomer || last.id === null || last.id === undefined) return false
  const seenId = Number(seen[String(entry.id)] ?? 0)
  return Number(last.id) > (Number.isFinite(seenId) ? seenId : 0)
}

// --- one ticket at a time -------------------------------------------------------------------------------------

/** Tickets that purchases file for themselves never keep the customer from opening another. */
export const PURCHASE_TICKET_TYPES = Object.freeze(['Service Purchase', 'VIP Purchase', 'VIP Boost', 'Unban'])

/** The open ticket that a new one must wait for, if any. */
export function blockingTicket(history: readonly TicketEntry[]): TicketEntry | null {
  return (
    history.find(
      (entry) =>
        !!entry.type && entry.status.toLowerCase() !== 'closed' && !PURCHASE_TICKET_TYPES.includes(entry.type),
    ) ?? null
  )
}

export const TICKET_MESSAGE_MAX = 500
export const TICKET_MESSAGE_WARN_FROM = 450

// --- the ticket view ------------------------------------------------------------------------------------------

export interface ConversationMessage {
  /** The service's response id; null for the opening message and replies not yet answered with one. */
  responseId: number | string | null
  sender: string
  isCustomer: boolean
  time: string
  content: string
  hasSecrets: boolean
  revealed: boolean
  revealing: boolean
  /** The text as received, shown again when a revealed answer is hidden. */
  maskedContent: string
  attachments: string[]
}

export interface SelectedTicket extends TicketEntry {
  actionRequired: string
  conversation: ConversationMessage[]
}

const pathsOf = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((p): p is string => typeof p === 'string' && p !== '') : []

export function responseMessage(response: ServiceResponse, labels: TicketLabeller): ConversationMessage {
  const content = text(response.content)
  return {
    responseId: response.id ?? null,
    sender: labels.label('sender', response.isCustomer === true ? 'You' : 'Support'),
    isCustomer: response.isCustomer === true,
    time: ticketDate(response.date, labels.unknownDate),
    content,
    hasSecrets: response.hasSecrets === true,
    revealed: false,
    revealing: false,
    maskedContent: content,
    attachments: pathsOf(response.attachments),
  }
}

/** The ticket view of a ticket read from the service, over its history entry. */
export function toSelectedTicket(entry: TicketEntry, ticket: ServiceTicket): SelectedTicket {
  const labels = ticketLabeller()
  const fresh = toTicketEntry({ ...ticket, lastResponse: null }, labels)
  return {
    ...entry,
    details: fresh.details,
    description: fresh.description,
    dateOpened: fresh.dateOpened,
    status: fresh.status,
    statusLabel: fresh.statusLabel,
    typeLabel: fresh.typeLabel,
    actionRequired: text(ticket.actionRequired) || 'none',
    conversation: [
      {
        responseId: null,
        sender: labels.label('sender', 'You'),
        isCustomer: true,
        time: fresh.dateOpened,
        content: fresh.description,
        hasSecrets: false,
        revealed: false,
        revealing: false,
        maskedContent: fresh.description,
        attachments: [],
      },
      ...(Array.isArray(ticket.responses) ? ticket.responses : []).map((r) => responseMessage(r, labels)),
    ],
  }
}

export const isClosed = (status: unknown) => text(status).toLowerCase() === 'closed'

// --- identity proof -------------------------------------------------------------------------------------------

export const MAX_PROOF_IMAGES = 2
export const MAX_PROOF_BYTES = 5_242_880
export const PROOF_TYPES = Object.freeze(['image/jpeg', 'image/png', 'image/webp'])

/** The pictures the customer has sent in the ticket's conversation. */
export function sentProofCount(conversation: readonly ConversationMessage[]): number {
  return conversation.reduce((n, m) => n + (m.isCustomer ? m.attachments.length : 0), 0)
}

export type ProofRefusal = 'verifyMax2' | 'verifyInvalidType' | 'verifyTooLarge'

/** Why a picked picture is refused before any upload, in the order checked; null when it may be sent. */
export function proofRefusal(file: { type: string; size: number }, attached: number, slots: number): ProofRefusal | null {
  if (attached >= slots) return 'verifyMax2'
  if (!PROOF_TYPES.includes(file.type)) return 'verifyInvalidType'
  if (file.size > MAX_PROOF_BYTES) return 'verifyTooLarge'
  return null
}

const PROOF_TEXTS: Readonly<Record<ProofRefusal, string>> = Object.freeze({
  verifyMax2: 'You can attach at most 2 images.',
  verifyInvalidType: 'Only JPEG, PNG or WEBP images are accepted.',
  verifyTooLarge: 'The image is larger than 5MB.',
})

/** A text of the ticket history's section of the catalogues. */
export const ticketText = (name: string, fallback: string, params?: Record<string, unknown>) =>
  translateOr(`chat.support.ticketHistory.${name}`, fallback, params)

/** What the picture pickers offer. */
export const PROOF_ACCEPT = PROOF_TYPES.join(',')

export const proofRefusalText = (refusal: ProofRefusal) => ticketText(refusal, PROOF_TEXTS[refusal])
