// The ticket types offered on the open-ticket tab and the history of the customer's tickets: paged ten a page
// (back to page 1 when the number of tickets changes), each marked unread while support's last answer is
// newer than the one the customer has seen. A reload keeps every unchanged entry as it was, so a refresh that
// brings nothing new changes nothing on screen.
import { computed, shallowRef } from 'vue'
import { createPagedList } from '../../pager/pagedList'
import { mapInSlices } from '../mapInSlices'
import { storedCustomerId } from '../wallet/pointsHistory'
import type { TicketServices } from './ticketServices'
import {
  readSeenReplies,
  reconcileEntries,
  ticketIsUnread as isUnread,
  ticketLabeller,
  toTicketEntry,
  toTicketTypes,
  writeSeenReplies,
  type SeenReplies,
  type TicketEntry,
  type TicketType,
} from './ticketRules'

/** Tickets turned into entries in one task while a long history is read (a few milliseconds of work). */
const TICKETS_A_TASK = 150

export function createTicketHistory(services: TicketServices) {
  const ticketTypes = shallowRef<readonly TicketType[]>([])
  const ticketHistory = shallowRef<readonly TicketEntry[]>([])
  const seenReplies = shallowRef<SeenReplies>({})
  const paged = createPagedList(ticketHistory, 'back-to-first')
  let loading: Promise<void> | null = null
  let loadingFor = ''
  /** A reload was asked for while a load ran: its answer may predate what the reload should show. */
  let stale = false

  async function loadTicketTypes(): Promise<void> {
    try {
      ticketTypes.value = Object.freeze(toTicketTypes(await services.getAllTicketTypes()))
    } catch {
      ticketTypes.value = []
    }
  }

  async function load(customerId: string): Promise<void> {
    seenReplies.value = readSeenReplies(customerId)
    try {
      const list = await services.getTicketsByUserId(customerId)
      const entries = await mapInSlices(list, TICKETS_A_TASK, ticketLabeller, toTicketEntry)
      if (storedCustomerId() !== customerId) return
      ticketHistory.value = Object.freeze(reconcileEntries(ticketHistory.value, entries))
    } catch {
      if (storedCustomerId() === customerId) ticketHistory.value = []
    }
  }

  /**
   * Loads the history. A reload asked for while a load runs for the same customer joins it, and the history is
   * read once more when that load ends, so the joined promise settles with an answer newer than the request.
   */
  function loadTicketHistory(customerId: string | number | null = storedCustomerId()): Promise<void> {
    if (customerId === null || customerId === '') return Promise.resolve()
    const id = String(customerId)
    if (loading && loadingFor === id) {
      stale = true
      return loading
    }
    loadingFor = id
    stale = false
    const readUntilFresh = async (): Promise<void> => {
      do {
        stale = false
        await load(id)
      } while (stale && loadingFor === id && loading === running)
    }
    const running: Promise<void> = readUntilFresh().finally(() => {
      if (loading === running) loading = null
    })
    loading = running
    return running
  }

  const isLoading = () => loading !== null

  function ticketIsUnread(entry: TicketEntry): boolean {
    return isUnread(entry, seenReplies.value)
  }

  const unreadTicketsCount = computed(() => ticketHistory.value.reduce((n, e) => n + (isUnread(e, seenReplies.value) ? 1 : 0), 0))

  /** The customer has read the ticket up to its last answer. */
  function markSeen(entry: TicketEntry): void {
    const id = entry.lastResponse?.id
    if (id === null || id === undefined) return
    const customerId = storedCustomerId()
    const seen = { ...readSeenReplies(customerId), [String(entry.id)]: Number(id) }
    seenReplies.value = seen
    writeSeenReplies(customerId, seen)
  }

  /** A new ticket goes first; an entry that changed is replaced where it stands. */
  function putFirst(entry: TicketEntry): void {
    ticketHistory.value = Object.freeze([entry, ...ticketHistory.value])
  }

  function replaceEntry(id: TicketEntry['id'], change: (entry: TicketEntry) => TicketEntry): void {
    ticketHistory.value = Object.freeze(ticketHistory.value.map((e) => (e.id === id ? change(e) : e)))
  }

  function forget(): void {
    ticketHistory.value = []
    paged.page.value = 1
  }

  return {
    ticketTypes,
    ticketHistory,
    seenReplies,
    paginatedTicketHistory: paged.rows,
    ticketHistoryPage: paged.page,
    ticketHistoryTotalPages: paged.totalPages,
    ticketHistoryPageList: paged.pageList,
    goToTicketHistoryPage: paged.goToPage,
    pager: paged.pager,
    loadTicketTypes,
    loadTicketHistory,
    isLoading,
    ticketIsUnread,
    unreadTicketsCount,
    markSeen,
    putFirst,
    replaceEntry,
    forget,
  }
}

export type TicketHistory = ReturnType<typeof createTicketHistory>
