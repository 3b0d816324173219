// One ticket open: shown at once from its history entry, then completed by the service's copy of it. Answers
// whose details are masked are revealed on request and masked again by Hide (without asking the service) or
// by leaving the ticket; a reply moves the ticket to "Pending".
import { ref } from 'vue'
import { notify } from '@/shell/useNotifications'
import { formatDate } from '../../shared/formatDate'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { failureOf, statusOf } from '../account/accountTexts'
import { copyWithTextArea } from '../account/customerStore'
import type { TicketHistory } from './ticketHistory'
import type { TicketServices } from './ticketServices'
import {
  isClosed,
  ticketLabel,
  toSelectedTicket,
  type ConversationMessage,
  type SelectedTicket,
  type TicketEntry,
} from './ticketRules'

export interface TicketViewAccount {
  customerName: Readonly<{ value: string }>
}

export interface TicketViewDeps {
  services: TicketServices
  account: TicketViewAccount
  history: TicketHistory
  now?: () => number
  /** Puts a text on the clipboard; resolves false when it could not. */
  copyText?: (text: string) => Promise<boolean>
}

/** The clipboard interface where the web view has it, else the document's copy command. */
export async function copyToClipboard(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text)
      return true
    }
  } catch {
    // Refused: the copy command may still work.
  }
  return copyWithTextArea(text)
}

export function createTicketView({ services, account, history, now = Date.now, copyText = copyToClipboard }: TicketViewDeps) {
  const viewingTicket = ref(false)
  const selectedTicket = ref<SelectedTicket | null>(null)
  const showReplyModal = ref(false)
  const ticketReply = ref('')
  const replying = ref(false)
  let opened = 0

  async function viewTicket(entry: TicketEntry): Promise<void> {
    const at = ++opened
    history.markSeen(entry)
    selectedTicket.value = { ...entry, actionRequired: 'none', conversation: [] }
    viewingTicket.value = true
    try {
      const ticket = await services.getTicketById(entry.id)
      if (at === opened && viewingTicket.value) selectedTicket.value = toSelectedTicket(entry, ticket)
    } catch {
      // The entry stays shown as it is.
    }
  }

  /** Leaving the ticket drops its conversation, revealed answers included. */
  function closeTicketView(): void {
    opened += 1
    viewingTicket.value = false
    selectedTicket.value = null
    showReplyModal.value = false
  }

  function backToTicketHistory(): void {
    closeTicketView()
    void history.loadTicketHistory()
  }

  async function toggleRevealTicketResponse(message: ConversationMessage): Promise<void> {
    if (!message.hasSecrets) return
    if (message.revealed) {
      message.content = message.maskedContent
      message.revealed = false
      return
    }
    const ticket = selectedTicket.value
    if (message.revealing || !ticket || message.responseId === null) return
    message.revealing = true
    try {
      const answer = await services.revealResponse(ticket.id, message.responseId)
      // A view left or reopened meanwhile does not receive the secret.
      if (selectedTicket.value?.conversation.includes(message) && typeof answer?.content === 'string' && answer.content !== '') {
        message.content = answer.content
        message.revealed = true
      }
    } catch (error) {
      const { code } = failureOf(error)
      const status = statusOf(error)
      notifyFromText(
        status === 401 || code === 'AUTH_REQUIRED'
          ? translateOr('chat.support.addedServices.detail.revealAuth', 'Sign in again to view the code.')
          : status === 429 || code === 'TOO_MANY_ATTEMPTS'
            ? translateOr('chat.alerts.tooManyRequests', 'Too many requests. Please wait a moment and try again.')
            : translateOr('chat.support.addedServices.detail.revealError', 'Could not reveal the code. Try again.'),
      )
    } finally {
      message.revealing = false
    }
  }

  async function copyRevealed(message: ConversationMessage): Promise<void> {
    if (!message.revealed) return
    const t = (name: string, fallback: string) => translateOr(`chat.support.addedServices.detail.${name}`, fallback)
    if (await copyText(message.content)) notify.success(t('copiedTitle', 'Copied'), t('copiedBody', 'Code copied to clipboard.'))
    else notify.error(t('copyFailedTitle', 'Copy failed'), t('copyFailedBody', 'Could not copy to clipboard.'))
  }

  function openAddReplyModal(): void {
    const ticket = selectedTicket.value
    if (!ticket || isClosed(ticket.status)) return
    ticketReply.value = ''
    showReplyModal.value = true
  }

  function closeReplyModal(): void {
    showReplyModal.value = false
  }

  async function submitTicketReply(): Promise<void> {
    if (replying.value) return
    const content = ticketReply.value
    if (!content.trim()) {
      notifyFromText('Please enter a reply message')
      return
    }
    const ticket = selectedTicket.value
    if (!ticket) {
      notifyFromText('No ticket selected')
      return
    }
    replying.value = true
    try {
      const answer = await services.addTicketResponse(ticket.id, {
        admin: account.customerName.value,
        content,
        status: 'Pending',
        isCustomer: true,
      })
      const responseId = typeof answer?.id === 'number' || typeof answer?.id === 'string' ? answer.id : null
      const you = ticketLabel('sender', 'You')
      const date = formatDate(now())
      const lastResponse = { id: responseId, isCustomer: true, date, sender: you }
      const statusLabel = ticketLabel('status', 'Pending')
      if (selectedTicket.value?.id === ticket.id) {
        selectedTicket.value.conversation.push({
          responseId,
          sender: you,
          isCustomer: true,
          time: date,
          content,
          hasSecrets: false,
          revealed: false,
          revealing: false,
          maskedContent: content,
          attachments: [],
        })
        Object.assign(selectedTicket.value, { lastResponse, status: 'Pending', statusLabel })
      }
      history.replaceEntry(ticket.id, (entry) => ({ ...entry, lastResponse, status: 'Pending', statusLabel }))
      showReplyModal.value = false
      ticketReply.value = ''
      notifyFromText('Your reply has been submitted successfully!')
    } catch {
      notifyFromText(translateOr('chat.support.ticketHistory.replyFailed', 'Error submitting reply. Please try again.'))
    } finally {
      replying.value = false
    }
  }

  return {
    viewingTicket,
    selectedTicket,
    showReplyModal,
    ticketReply,
    replying,
    viewTicket,
    closeTicketView,
    backToTicketHistory,
    toggleRevealTicketResponse,
    copyRevealed,
    openAddReplyModal,
    closeReplyModal,
    submitTicketReply,
  }
}

export type TicketView = ReturnType<typeof createTicketView>
