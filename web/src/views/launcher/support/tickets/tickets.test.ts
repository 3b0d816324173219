import { mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import { closeOnlineConfirm, onlineConfirm, runOnlineConfirm } from '../../shared/onlineConfirm'
import { queuedNotices, settle } from '../../testing/fakeCustomerServices'
import { fakeServices, ok, pending, refused, status, type Script } from '../../testing/fakeServices'
import type { CustomerTabId } from '../customerFeatures'
import { createTicketPoll, TICKET_POLL_MS } from './ticketPoll'
import TicketMessage from './TicketMessage.vue'
import { createTickets } from './tickets'
import type { TicketServices } from './ticketServices'

type Name = keyof TicketServices

const history = (n: number, fields: Record<string, unknown> = {}) =>
  Array.from({ length: n }, (_, i) => ({
    id: 200 - i,
    type: 'Service Purchase',
    details: 'Room',
    content: 'Purchase',
    status: 'Completed',
    created: '2025-03-01T10:00:00Z',
    lastResponse: null,
    ...fields,
  }))

const TICKET_103 = {
  id: 103,
  type: 'Withdrawal',
  details: 'Withdraw Points — 100 pt → $70.00 (western_union)',
  content: 'Withdrawal Request #1\nPoints: 100\nNet payout: $70.00\nPayment method: western_union\nStatus: Pending review.',
  status: 'Pending',
  created: '2025-03-01T10:00:00Z',
  actionRequired: 'id_verification',
  lastResponse: { id: 7, isCustomer: false, date: '2025-03-02T10:00:00Z' },
}

const DEFAULTS: Record<Name, unknown> = {
  getAllTicketTypes: [{ id: 1, type: 'General', priority: 'normal', response_time: '24 hours' }],
  getTicketsByUserId: [TICKET_103],
  getTicketById: {
    ...TICKET_103,
    responses: [
      { id: 6, isCustomer: false, date: '2025-03-02', content: 'Your code: ••••', hasSecrets: true },
      { id: 7, isCustomer: false, date: '2025-03-02', content: 'Please attach your ID.' },
    ],
  },
  createTicket: { success: true, id: 301, type: 'General', status: 'Open', created: '2025-03-05T10:00:00Z' },
  addTicketResponse: { success: true, id: 8 },
  revealResponse: { success: true, content: 'Your code: 4417' },
  uploadTicketAttachment: { success: true, path: '/uploads/tickets/new.png' },
  deleteTicketAttachment: { success: true },
  replaceTicketAttachment: { success: true, path: '/uploads/tickets/replaced.png' },
}

function setup(script: Script<Name> = {}) {
  localStorage.setItem('customerId', '1')
  const fake = fakeServices<Name, TicketServices>(DEFAULTS, script)
  const tab = ref<CustomerTabId>('home')
  const account = {
    customerName: ref('Sara'),
    customerServiceLoggedIn: ref(true),
    activeCustomerServiceTab: tab,
    setActiveCustomerServiceTab: vi.fn((id: CustomerTabId) => {
      tab.value = id
    }),
  }
  const copied: string[] = []
  const tickets = createTickets({
    services: fake.services,
    account,
    now: () => new Date(2025, 2, 5, 12).getTime(),
    copyText: async (text) => (copied.push(text), true),
  })
  const open = async () => {
    await tickets.history.loadTicketHistory()
    await tickets.view.viewTicket(tickets.history.ticketHistory.value[0])
    return tickets.view.selectedTicket.value!
  }
  return { tickets, fake, account, copied, open }
}

const file = (type: string, size: number) => new File([new Uint8Array(size)], 'proof', { type })
const picked = (f: File) => ({ target: { files: [f], value: 'C:\\proof' } }) as unknown as Event

beforeEach(() => {
  localStorage.clear()
  notify.clear()
  closeOnlineConfirm()
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  vi.useRealTimers()
  i18n.global.locale.value = 'ar'
})

describe('the 30-second refresh', () => {
  it('runs only while its conditions hold, and never beside its own request', async () => {
    vi.useFakeTimers()
    const conditions = ref(true)
    const answers: Array<() => void> = []
    const refresh = vi.fn(() => new Promise<void>((resolve) => answers.push(resolve)))
    const poll = createTicketPoll({ shouldPoll: () => conditions.value, refresh })
    poll.start()
    poll.start()
    await vi.advanceTimersByTimeAsync(TICKET_POLL_MS - 1)
    expect(refresh).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(refresh).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(TICKET_POLL_MS)
    expect(refresh).toHaveBeenCalledTimes(1)
    answers[0]()
    await vi.advanceTimersByTimeAsync(TICKET_POLL_MS)
    expect(refresh).toHaveBeenCalledTimes(2)
    answers[1]()
    conditions.value = false
    await vi.advanceTimersByTimeAsync(3 * TICKET_POLL_MS)
    expect(refresh).toHaveBeenCalledTimes(2)
    conditions.value = true
    poll.stop()
    await vi.advanceTimersByTimeAsync(3 * TICKET_POLL_MS)
    expect(refresh).toHaveBeenCalledTimes(2)
  })

  it('leaves unchanged entries as they were; a failed read empties the list', async () => {
    const { tickets } = setup({ getTicketsByUserId: [ok([TICKET_103]), ok([TICKET_103]), 'network'] })
    await tickets.history.loadTicketHistory()
    const before = tickets.history.ticketHistory.value
    await tickets.history.loadTicketHistory()
    expect(tickets.history.ticketHistory.value).toBe(before)
    await tickets.history.loadTicketHistory()
    expect(tickets.history.ticketHistory.value).toEqual([])
  })
})

describe('a reload while a load is in flight', () => {
  it('ends with the answer read after the reload was asked for, not the older one', async () => {
    const older = pending()
    const { tickets, fake } = setup({ getTicketsByUserId: [older.reply, ok([{ ...TICKET_103, status: 'Answered' }])] })
    const first = tickets.history.loadTicketHistory()
    const reload = tickets.history.loadTicketHistory()
    older.resolve([TICKET_103])
    await Promise.all([first, reload])
    expect(fake.argsOf('getTicketsByUserId')).toEqual([['1'], ['1']])
    expect(tickets.history.ticketHistory.value.map((e) => e.status)).toEqual(['Answered'])
    expect(tickets.history.isLoading()).toBe(false)
  })
})

describe('history, unread mark and badge', () => {
  it('an answer newer than the one seen is unread until the ticket is opened; the mark survives a reload', async () => {
    localStorage.setItem('cs.seenReplies.1', JSON.stringify({ 103: 5 }))
    const { tickets, open } = setup()
    await tickets.history.loadTicketHistory()
    expect(tickets.history.unreadTicketsCount.value).toBe(1)
    await open()
    expect(tickets.history.unreadTicketsCount.value).toBe(0)
    expect(JSON.parse(localStorage.getItem('cs.seenReplies.1')!)).toEqual({ 103: 7 })
    const again = setup()
    await again.tickets.history.loadTicketHistory()
    expect(again.tickets.history.unreadTicketsCount.value).toBe(0)
  })

  it('a twelfth ticket returns the history to page 1', async () => {
    const { tickets, account } = setup({ getTicketsByUserId: ok(history(11)) })
    await tickets.history.loadTicketHistory()
    tickets.history.goToTicketHistoryPage(2)
    tickets.newTicket.openNewTicketModal({ id: 1, type: 'General', priority: 'normal', responseTime: '24 hours' })
    tickets.newTicket.newTicketMessage.value = 'Hello'
    await tickets.newTicket.submitNewTicket()
    expect(tickets.history.ticketHistory.value).toHaveLength(12)
    expect(tickets.history.ticketHistoryPage.value).toBe(1)
    expect(account.setActiveCustomerServiceTab).not.toHaveBeenCalled()
  })
})

describe('a new ticket', () => {
  const general = { id: 1, type: 'General', priority: 'high', responseTime: '6 hours' }

  it.each([
    ['an answered General ticket', [{ ...TICKET_103, type: 'General', status: 'Answered' }], true],
    ['a completed purchase record', history(1), false],
  ])('with %s', async (_case, list, blocked) => {
    const { tickets } = setup({ getTicketsByUserId: ok(list) })
    await tickets.history.loadTicketHistory()
    tickets.newTicket.openNewTicketModal(general)
    expect(tickets.newTicket.showNewTicketModal.value).toBe(!blocked)
    expect(onlineConfirm.show).toBe(blocked)
    if (blocked) expect([onlineConfirm.title, onlineConfirm.infoOnly]).toEqual(['Open ticket already exists', true])
  })

  it.each([
    ['a blank message', '   ', '1', 'Please enter your message'],
    ['no customer', 'Help', null, 'You must be logged in to submit a ticket'],
  ])('%s is refused before asking', async (_case, message, id, text) => {
    const { tickets, fake } = setup()
    if (id === null) localStorage.removeItem('customerId')
    tickets.newTicket.newTicketMessage.value = message
    await tickets.newTicket.submitNewTicket()
    expect(fake.called()).toEqual([])
    expect(queuedNotices()[0][2]).toBe(text)
  })

  it('is filed, put first, and opened 100 ms after the customer asks to see it', async () => {
    vi.useFakeTimers()
    const { tickets, fake, account } = setup({ getTicketsByUserId: ok(history(1)) })
    await tickets.history.loadTicketHistory()
    tickets.newTicket.openNewTicketModal(general)
    tickets.newTicket.newTicketMessage.value = 'My <b>room</b> is gone'
    const first = tickets.newTicket.submitNewTicket()
    await tickets.newTicket.submitNewTicket()
    await first
    expect(fake.argsOf('createTicket')).toEqual([
      [{ username: 'Sara', type: 'General', details: 'General Support', content: 'My <b>room</b> is gone', status: 'Open', userId: '1' }],
    ])
    expect(tickets.history.ticketHistory.value[0]).toMatchObject({ id: 301, description: 'My <b>room</b> is gone', lastResponse: { sender: 'You' } })
    expect([onlineConfirm.title, onlineConfirm.message]).toEqual(['Confirm', 'Ticket #301 has been created successfully. Would you like to view it now?'])
    runOnlineConfirm()
    expect(account.setActiveCustomerServiceTab).toHaveBeenCalledWith('ticket-history')
    await vi.advanceTimersByTimeAsync(99)
    expect(tickets.view.viewingTicket.value).toBe(false)
    await vi.advanceTimersByTimeAsync(1)
    expect([tickets.view.viewingTicket.value, tickets.view.selectedTicket.value?.id]).toEqual([true, 301])
  })
})

describe('the open ticket', () => {
  it('shows the entry at once and keeps it when the ticket cannot be read', async () => {
    const late = pending()
    const { tickets } = setup({ getTicketById: late.reply })
    await tickets.history.loadTicketHistory()
    const viewing = tickets.view.viewTicket(tickets.history.ticketHistory.value[0])
    expect(tickets.view.selectedTicket.value).toMatchObject({ id: 103, conversation: [] })
    late.reject(new Error('Network Error'))
    await viewing
    expect(tickets.view.selectedTicket.value).toMatchObject({ id: 103, typeLabel: 'Withdraw Points', conversation: [] })
  })

  it('reveals a masked answer, hides it without asking, asks again for the next reveal, copies on a click', async () => {
    const { tickets, fake, copied, open } = setup()
    const [, masked] = (await open()).conversation
    await tickets.view.toggleRevealTicketResponse(masked)
    expect([masked.content, masked.revealed]).toEqual(['Your code: 4417', true])
    await tickets.view.copyRevealed(masked)
    expect(copied).toEqual(['Your code: 4417'])
    expect(queuedNotices()).toEqual([['success', 'Copied', 'Code copied to clipboard.']])
    await tickets.view.toggleRevealTicketResponse(masked)
    expect([masked.content, masked.revealed]).toEqual(['Your code: ••••', false])
    await tickets.view.toggleRevealTicketResponse(masked)
    expect(fake.argsOf('revealResponse')).toEqual([[103, 6], [103, 6]])
    tickets.view.backToTicketHistory()
    expect(tickets.view.selectedTicket.value).toBeNull()
  })

  it.each([
    ['HTTP 401', status(401), 'Sign in again to view the code.'],
    ['the sign-in code', refused('AUTH_REQUIRED'), 'Sign in again to view the code.'],
    ['HTTP 429', status(429), 'Too many requests. Please wait a moment and try again.'],
    ['too many attempts', refused('TOO_MANY_ATTEMPTS'), 'Too many requests. Please wait a moment and try again.'],
    ['anything else', 'network' as const, 'Could not reveal the code. Try again.'],
  ])('a reveal refused with %s says so', async (_case, reply, text) => {
    const { tickets, open } = setup({ revealResponse: reply })
    const [, masked] = (await open()).conversation
    await tickets.view.toggleRevealTicketResponse(masked)
    expect([masked.revealed, masked.revealing, queuedNotices()[0][2]]).toEqual([false, false, text])
  })

  it('a reply moves the ticket and its history entry to Pending', async () => {
    const { tickets, fake, open } = setup()
    await open()
    tickets.view.openAddReplyModal()
    tickets.view.ticketReply.value = 'Here it is'
    await tickets.view.submitTicketReply()
    expect(fake.argsOf('addTicketResponse')).toEqual([[103, { admin: 'Sara', content: 'Here it is', status: 'Pending', isCustomer: true }]])
    const selected = tickets.view.selectedTicket.value!
    expect([selected.status, selected.lastResponse.id, selected.conversation[selected.conversation.length - 1].content]).toEqual(['Pending', 8, 'Here it is'])
    expect(tickets.history.ticketHistory.value[0]).toMatchObject({ status: 'Pending', statusLabel: 'Pending', lastResponse: { id: 8, isCustomer: true, sender: 'You', date: '05/03/2025' } })
    expect([tickets.view.showReplyModal.value, queuedNotices()[0]]).toEqual([false, ['success', 'Success', 'Your reply has been submitted successfully!']])
  })
})

describe('identity proof', () => {
  it('offers the free slots; refuses a GIF and a 6 MB picture before any upload; a removed picture is deleted', async () => {
    const { tickets, fake, open } = setup()
    await open()
    const proof = tickets.proof
    expect(proof.canShowVerifyButton.value).toBe(true)
    proof.openVerifyIdModal()
    expect([proof.showVerifyIdModal.value, proof.verifySlotsAvailable.value]).toEqual([true, 2])
    for (const [f, text] of [
      [file('image/gif', 10), 'Only JPEG, PNG or WEBP images are accepted.'],
      [file('image/png', 6 * 1024 * 1024), 'The image is larger than 5MB.'],
    ] as const) {
      await proof.onVerifyAttachmentPicked(picked(f))
      expect(proof.verifyError.value).toBe(text)
    }
    expect(fake.called()).not.toContain('uploadTicketAttachment')
    await proof.onVerifyAttachmentPicked(picked(file('image/png', 10)))
    expect(proof.verifyAttachments.value).toEqual(['/uploads/tickets/new.png'])
    proof.removeVerifyAttachment(0)
    expect(fake.argsOf('deleteTicketAttachment')).toEqual([['/uploads/tickets/new.png']])
    await proof.submitVerifyId()
    expect(proof.verifyError.value).toBe('Attach at least one image.')
  })

  it('sends the pictures with the default note and reads the ticket again; with both sent the button is gone', async () => {
    const { tickets, fake, open } = setup({
      getTicketById: [
        ok(DEFAULTS.getTicketById),
        ok({ ...(DEFAULTS.getTicketById as object), responses: [{ id: 8, isCustomer: true, content: 'x', attachments: ['/a.png', '/b.png'] }] }),
      ],
    })
    await open()
    const proof = tickets.proof
    proof.openVerifyIdModal()
    await proof.onVerifyAttachmentPicked(picked(file('image/webp', 10)))
    await proof.submitVerifyId()
    expect(fake.argsOf('addTicketResponse')).toEqual([
      [103, { admin: 'Sara', content: 'Requested identity proof attached.', isCustomer: true, attachments: ['/uploads/tickets/new.png'] }],
    ])
    await settle()
    expect([proof.showVerifyIdModal.value, proof.ticketAttachmentCount.value, proof.canShowVerifyButton.value]).toEqual([false, 2, false])
  })

  it('an upload still running from a cancelled dialog never lands in a reopened one', async () => {
    const late = pending()
    const mine = pending()
    const { tickets, fake, open } = setup({ uploadTicketAttachment: [late.reply, mine.reply] })
    await open()
    const proof = tickets.proof
    proof.openVerifyIdModal()
    const abandoned = proof.onVerifyAttachmentPicked(picked(file('image/png', 10)))
    proof.closeVerifyIdModal()
    proof.openVerifyIdModal()
    const current = proof.onVerifyAttachmentPicked(picked(file('image/png', 10)))
    late.resolve({ path: '/uploads/tickets/old.png' })
    await abandoned
    expect(proof.verifyAttachments.value).toEqual([])
    expect(proof.verifyUploading.value).toBe(true)
    mine.resolve({ path: '/uploads/tickets/mine.png' })
    await current
    expect(proof.verifyAttachments.value).toEqual(['/uploads/tickets/mine.png'])
    expect(fake.argsOf('deleteTicketAttachment')).toEqual([['/uploads/tickets/old.png']])
  })

  it('a picture is replaced from the lightbox; a second pick and closing are refused while it runs', async () => {
    const answer = pending()
    const { tickets, fake, open } = setup({
      getTicketById: ok({ ...(DEFAULTS.getTicketById as object), responses: [{ id: 8, isCustomer: true, content: 'x', attachments: ['/uploads/tickets/a.png'] }] }),
      replaceTicketAttachment: answer.reply,
    })
    await open()
    const proof = tickets.proof
    proof.openLightbox('http://x/uploads/tickets/a.png', { responseId: 8, oldPath: '/uploads/tickets/a.png', canReplace: true })
    await proof.onLightboxReplacePicked(picked(file('image/gif', 10)))
    expect(proof.lightboxError.value).toBe('Only JPEG, PNG or WEBP images are accepted.')
    const replacing = proof.onLightboxReplacePicked(picked(file('image/jpeg', 10)))
    await proof.onLightboxReplacePicked(picked(file('image/jpeg', 10)))
    proof.closeLightbox()
    expect(proof.lightboxImage.value).not.toBe('')
    answer.resolve({ path: '/uploads/tickets/b.png' })
    await replacing
    expect(fake.argsOf('replaceTicketAttachment')).toHaveLength(1)
    expect(tickets.view.selectedTicket.value!.conversation[1].attachments).toEqual(['/uploads/tickets/b.png'])
    expect([proof.lightboxImage.value.endsWith('/uploads/tickets/b.png'), proof.lightboxContext.value?.oldPath]).toEqual([true, '/uploads/tickets/b.png'])
  })
})

describe('ticket texts', () => {
  it('show markup literally', () => {
    const wrapper = mount(TicketMessage, {
      props: {
        customerName: '<i>Sara</i>',
        canReplace: false,
        message: {
          responseId: 1,
          sender: 'Support',
          isCustomer: true,
          time: '05/03/2025',
          content: 'My <b>room</b> <img src=x onerror=alert(1)>',
          hasSecrets: false,
          revealed: false,
          revealing: false,
          maskedContent: '',
          attachments: [],
        },
      },
    })
    expect(wrapper.find('.cs-msg__text').text()).toBe('My <b>room</b> <img src=x onerror=alert(1)>')
    expect(wrapper.find('b').exists()).toBe(false)
    expect(wrapper.find('img').exists()).toBe(false)
    expect(wrapper.find('.cs-msg__sender').text()).toBe('<i>Sara</i>')
  })
})
