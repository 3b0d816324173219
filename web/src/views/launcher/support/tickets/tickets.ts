// This window's support tickets: the open-ticket and ticket-history tabs with the unread badge, the open
// ticket, the new-ticket, reply and identity-proof dialogs and the lightbox, built over the customer account,
// registered with the customer area, and the history's 30-second refresh for the launcher page's lifetime.
import { defineAsyncComponent } from 'vue'
import type { LauncherPageHooks } from '../../page/launcherPage'
import { customerAccount } from '../account/customerStore'
import { registerCustomerFeature, registerCustomerTab, type CustomerTabId } from '../customerFeatures'
import { storedCustomerId } from '../wallet/pointsHistory'
import { createIdentityProof } from './identityProof'
import { createNewTicket } from './newTicket'
import { createTicketHistory } from './ticketHistory'
import { createTicketPoll } from './ticketPoll'
import { restTicketServices, type TicketServices } from './ticketServices'
import { createTicketView } from './ticketView'

export interface TicketAccount {
  customerName: Readonly<{ value: string }>
  customerServiceLoggedIn: Readonly<{ value: boolean }>
  activeCustomerServiceTab: Readonly<{ value: CustomerTabId }>
  setActiveCustomerServiceTab(tab: CustomerTabId): void
}

export interface TicketsOptions {
  services?: TicketServices
  account?: TicketAccount
  now?: () => number
  copyText?: (text: string) => Promise<boolean>
}

export function createTickets({ services = restTicketServices, account = customerAccount, now, copyText }: TicketsOptions = {}) {
  const history = createTicketHistory(services)
  const view = createTicketView({ services, account, history, now, copyText })
  const newTicket = createNewTicket({ services, account, history, view, now })
  const proof = createIdentityProof({ services, account, view })

  /** The ticket-history tab chosen: an open ticket closes and the list is read again. */
  function showHistoryTab(): Promise<void> {
    view.closeTicketView()
    return history.loadTicketHistory()
  }

  return {
    history,
    view,
    newTicket,
    proof,
    showHistoryTab,
    forget(): void {
      proof.forget()
      newTicket.forget()
      view.closeTicketView()
      history.forget()
    },
  }
}

export type Tickets = ReturnType<typeof createTickets>

export const tickets: Tickets = createTickets()

registerCustomerTab('open-ticket', {
  panel: () => import('./OpenTicketTab.vue'),
  load: () => tickets.history.loadTicketTypes(),
})
registerCustomerTab('ticket-history', {
  panel: () => import('./TicketHistoryTab.vue'),
  load: () => tickets.showHistoryTab(),
  badge: () => tickets.history.unreadTicketsCount.value,
  pager: () => (tickets.view.viewingTicket.value ? null : tickets.history.pager()),
})
registerCustomerFeature({
  loadTicketTypes: () => tickets.history.loadTicketTypes(),
  loadTicketHistory: () => tickets.history.loadTicketHistory(),
  signOut: () => tickets.forget(),
  overlays: [defineAsyncComponent(() => import('./TicketDialogs.vue'))],
})

let poll: ReturnType<typeof createTicketPoll> | null = null

export const ticketPageHooks: LauncherPageHooks = {
  name: 'support tickets',
  mount(page) {
    poll = createTicketPoll({
      shouldPoll: () =>
        page.activeTab.value === 'support' &&
        customerAccount.customerServiceLoggedIn.value &&
        !!storedCustomerId() &&
        customerAccount.activeCustomerServiceTab.value === 'ticket-history' &&
        !tickets.view.viewingTicket.value,
      refresh: () => tickets.history.loadTicketHistory(),
    })
    poll.start()
  },
  close() {
    poll?.stop()
    poll = null
  },
}
