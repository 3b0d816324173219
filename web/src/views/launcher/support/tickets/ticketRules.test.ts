import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import {
  blockingTicket,
  priorityClass,
  proofRefusal,
  readSeenReplies,
  reconcileEntries,
  ticketIsUnread,
  toSelectedTicket,
  toTicketEntry,
  writeSeenReplies,
  type ServiceTicket,
  type TicketEntry,
} from './ticketRules'

beforeEach(() => {
  localStorage.clear()
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

const ticket = (fields: Partial<ServiceTicket> = {}): ServiceTicket => ({
  id: 101,
  type: 'General',
  details: 'General Support',
  content: 'My room is gone',
  status: 'Answered',
  created: '2025-03-01T10:00:00Z',
  lastResponse: { id: 3, isCustomer: false, date: '2025-03-02T10:00:00Z' },
  ...fields,
})

describe('history entries', () => {
  it('label the type, status and last sender; reword a withdrawal ticket', () => {
    i18n.global.locale.value = 'ar'
    const entry = toTicketEntry(
      ticket({
        type: 'Withdrawal',
        status: 'pending',
        details: 'Withdraw Points — 100 pt → $70.00 (western_union)',
        content: 'Withdrawal Request #1\nPoints: 100\nNet payout: $70.00\nPayment method: western_union\nStatus: Pending review.',
      }),
    )
    expect(entry).toMatchObject({
      type: 'Withdrawal',
      typeLabel: 'سحب النقاط',
      details: 'سحب نقاط — النقاط: 100، المبلغ: $70.00، الطريقة: ويسترن يونيون',
      status: 'pending',
      statusLabel: 'قيد الانتظار',
      lastResponse: { id: 3, isCustomer: false, sender: 'الدعم' },
    })
    expect(entry.description.split('\n')[4]).toBe('الحالة: قيد المراجعة')
  })

  it.each([
    ['no type, status, details, content or date', { type: null, status: '', details: '', content: null, created: 'x', lastResponse: null }, {
      type: 'General',
      typeLabel: 'General',
      status: 'Open',
      statusLabel: 'Open',
      details: 'No details',
      description: 'No content',
      dateOpened: 'Unknown date',
      lastResponse: { id: null, isCustomer: true, date: 'Unknown date', sender: 'You' },
    }],
    ['a type without a label', { type: 'Billing', status: 'Escalated' }, { typeLabel: 'Billing', statusLabel: 'Escalated' }],
    ['the customer answered last', { lastResponse: { id: 9, isCustomer: true, date: null } }, { lastResponse: { id: 9, isCustomer: true, date: 'Unknown date', sender: 'You' } }],
  ])('%s', (_case, fields, expected) => {
    expect(toTicketEntry(ticket(fields))).toMatchObject(expected)
  })

  it('a reload keeps unchanged entries and, with nothing changed, the list itself', () => {
    const old = [toTicketEntry(ticket({ id: 1 })), toTicketEntry(ticket({ id: 2 }))]
    const same = reconcileEntries(old, [toTicketEntry(ticket({ id: 1 })), toTicketEntry(ticket({ id: 2 }))])
    expect(same).toBe(old)
    const answered = reconcileEntries(old, [
      toTicketEntry(ticket({ id: 1 })),
      toTicketEntry(ticket({ id: 2, lastResponse: { id: 4, isCustomer: false, date: null } })),
    ])
    expect(answered).not.toBe(old)
    expect(answered[0]).toBe(old[0])
    expect(answered[1]).not.toBe(old[1])
  })
})

describe('the unread mark', () => {
  const entry = (last: TicketEntry['lastResponse'] | null) =>
    ({ ...toTicketEntry(ticket({ id: 7 })), lastResponse: last }) as TicketEntry
  const support = (id: number | string | null) => ({ id, isCustomer: false, date: '', sender: 'Support' })

  it.each([
    ['support answer 7 after 5 seen', support(7), { 7: 5 }, true],
    ['support answer 7 seen', support(7), { 7: 7 }, false],
    ['support answer 7, nothing seen', support(7), {}, true],
    ['the id as text', support('12'), { 7: 9 }, true],
    ['the customer answered last', { ...support(8), isCustomer: true }, {}, false],
    ['an answer without an id', support(null), {}, false],
    ['no answer at all', null, {}, false],
    ['an unreadable seen id counts as 0', support(1), { 7: 'x' }, true],
  ])('%s', (_case, last, seen, unread) => {
    expect(ticketIsUnread(entry(last), seen as Record<string, number>)).toBe(unread)
  })

  it('the seen answers are kept per customer; an unreadable value counts as none', () => {
    writeSeenReplies('1', { 101: 3 })
    writeSeenReplies(null, { 5: 1 })
    expect([readSeenReplies('1'), readSeenReplies('2'), readSeenReplies(null)]).toEqual([{ 101: 3 }, {}, { 5: 1 }])
    expect(Object.keys(localStorage).sort()).toEqual(['cs.seenReplies.1', 'cs.seenReplies.anon'])
    localStorage.setItem('cs.seenReplies.2', '[1,2')
    localStorage.setItem('cs.seenReplies.3', '[1,2]')
    expect([readSeenReplies('2'), readSeenReplies('3')]).toEqual([{}, {}])
  })
})

describe('one open ticket at a time', () => {
  const entries = (...rows: Array<[string, string]>) => rows.map(([type, status], i) => toTicketEntry(ticket({ id: i + 1, type, status })))

  it.each([
    ['no tickets', [], false],
    ['an open Service Purchase ticket', entries(['Service Purchase', 'Completed']), false],
    ['open purchase records of every kind', entries(['VIP Purchase', 'Open'], ['VIP Boost', 'Pending'], ['Unban', 'Open']), false],
    ['a General ticket answered', entries(['General', 'Answered']), true],
    ['a General ticket closed in any case', entries(['General', 'CLOSED']), false],
    ['a withdrawal pending', entries(['Withdrawal', 'Pending']), true],
    ['a purchase type in another case still blocks', entries(['service purchase', 'Open']), true],
  ] as const)('%s', (_case, history, blocked) => {
    expect(blockingTicket(history) !== null).toBe(blocked)
  })

  it.each([
    ['High', 'high'],
    [' urgent', 'normal'],
    ['URGENT', 'urgent'],
    ['normal', 'normal'],
    [null, 'normal'],
  ])('priority %j has the %s badge', (priority, cls) => {
    expect(priorityClass(priority)).toBe(cls)
  })
})

describe('identity-proof pictures, before any upload', () => {
  const MB = 1024 * 1024
  it.each([
    ['a PNG of 1 MB', 'image/png', MB, 0, 2, null],
    ['a WEBP of exactly 5 MB', 'image/webp', 5 * MB, 1, 2, null],
    ['a GIF', 'image/gif', MB, 0, 2, 'verifyInvalidType'],
    ['a JPEG of 6 MB', 'image/jpeg', 6 * MB, 0, 2, 'verifyTooLarge'],
    ['one more than the free slots, before the type', 'image/gif', 6 * MB, 1, 1, 'verifyMax2'],
  ])('%s', (_case, type, size, attached, slots, refusal) => {
    expect(proofRefusal({ type, size }, attached, slots)).toBe(refusal)
  })
})

describe('the ticket view', () => {
  it('opens with the opening message, then one message per answer, masked ones as received', () => {
    const entry = toTicketEntry(ticket())
    const selected = toSelectedTicket(entry, {
      ...ticket({ status: 'Closed', actionRequired: undefined }),
      responses: [
        { id: 3, isCustomer: false, date: '2025-03-02', content: 'Code: ••••', hasSecrets: true },
        { id: 4, isCustomer: true, date: '2025-03-03', content: 'See picture', attachments: ['/uploads/tickets/a.png', 5] },
      ],
    })
    expect([selected.status, selected.statusLabel, selected.actionRequired]).toEqual(['Closed', 'Closed', 'none'])
    expect(selected.conversation.map((m) => [m.responseId, m.sender, m.content, m.hasSecrets, m.attachments])).toEqual([
      [null, 'You', 'My room is gone', false, []],
      [3, 'Support', 'Code: ••••', true, []],
      [4, 'You', 'See picture', false, ['/uploads/tickets/a.png']],
    ])
  })
})
