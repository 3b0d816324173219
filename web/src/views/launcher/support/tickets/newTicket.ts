// Opening a ticket of one of the service's types. A customer keeps one open ticket at a time (tickets that
// purchases file for themselves do not count); a new ticket goes first in the history, and the customer is
// offered to open it at once.
import { ref, shallowRef } from 'vue'
import { notifyFromText } from '../../shared/notifyFromText'
import { openOnlineConfirm } from '../../shared/onlineConfirm'
import { translateOr } from '../../shared/translateOr'
import { storedCustomerId } from '../wallet/pointsHistory'
import type { TicketHistory } from './ticketHistory'
import type { TicketServices } from './ticketServices'
import { blockingTicket, toTicketEntry, type TicketEntry, type TicketType } from './ticketRules'
import type { TicketView } from './ticketView'

/** After the customer asks to see the new ticket, the history tab shows first; the ticket opens this much later. */
export const OPEN_NEW_TICKET_AFTER_MS = 100

export interface NewTicketAccount {
  customerName: Readonly<{ value: string }>
  setActiveCustomerServiceTab(tab: 'ticket-history'): void
}

export interface NewTicketDeps {
  services: TicketServices
  account: NewTicketAccount
  history: TicketHistory
  view: Pick<TicketView, 'viewTicket'>
  now?: () => number
}

export function createNewTicket({ services, account, history, view, now = Date.now }: NewTicketDeps) {
  const showNewTicketModal = ref(false)
  const selectedTicketType = shallowRef<TicketType | null>(null)
  const newTicketMessage = ref('')
  const submitting = ref(false)

  function openNewTicketModal(type: TicketType): void {
    if (blockingTicket(history.ticketHistory.value)) {
      openOnlineConfirm({
        title: translateOr('chat.support.openTicket.alreadyOpenTitle', 'Open ticket already exists'),
        message: translateOr(
          'chat.support.openTicket.alreadyOpenMessage',
          'You already have an open support ticket. Please wait for it to be closed before opening a new one.',
        ),
        infoOnly: true,
      })
      return
    }
    selectedTicketType.value = type
    newTicketMessage.value = ''
    showNewTicketModal.value = true
  }

  function closeNewTicketModal(): void {
    showNewTicketModal.value = false
  }

  function offerToView(entry: TicketEntry): void {
    openOnlineConfirm({
      title: translateOr('chat.common.confirmTitle', 'Confirm'),
      message: translateOr(
        'chat.common.viewNewTicket',
        'Ticket #{id} has been created successfully. Would you like to view it now?',
        { id: entry.id },
      ),
      onConfirm: () => {
        account.setActiveCustomerServiceTab('ticket-history')
        setTimeout(() => {
          const current = history.ticketHistory.value.find((e) => e.id === entry.id) ?? entry
          void view.viewTicket(current)
        }, OPEN_NEW_TICKET_AFTER_MS)
      },
    })
  }

  async function submitNewTicket(): Promise<void> {
    if (submitting.value) return
    const content = newTicketMessage.value
    if (!content.trim()) {
      notifyFromText('Please enter your message')
      return
    }
    const customerId = storedCustomerId()
    if (!customerId) {
      notifyFromText('You must be logged in to submit a ticket')
      return
    }
    const type = selectedTicketType.value?.type || 'General'
    const ticket = {
      username: account.customerName.value,
      type,
      details: `${type} Support`,
      content,
      status: 'Open',
      userId: customerId,
    }
    submitting.value = true
    try {
      const answer = await services.createTicket(ticket)
      const entry = toTicketEntry({
        id: answer?.id ?? '',
        type: answer?.type ?? ticket.type,
        details: answer?.details ?? ticket.details,
        content: answer?.content ?? ticket.content,
        status: answer?.status ?? ticket.status,
        created: answer?.created ?? new Date(now()).toISOString(),
        lastResponse: null,
      })
      if (storedCustomerId() !== customerId) return
      history.putFirst(entry)
      showNewTicketModal.value = false
      offerToView(entry)
    } catch {
      notifyFromText(translateOr('chat.support.openTicket.createFailed', 'Error creating ticket. Please try again.'))
    } finally {
      submitting.value = false
    }
  }

  return {
    showNewTicketModal,
    selectedTicketType,
    newTicketMessage,
    submitting,
    openNewTicketModal,
    closeNewTicketModal,
    submitNewTicket,
    forget: () => {
      showNewTicketModal.value = false
    },
  }
}

export type NewTicket = ReturnType<typeof createNewTicket>
