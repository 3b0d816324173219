// Support tickets of the signed-in customer: history, a ticket's conversation, new tickets, replies with
// identity-proof pictures, and answers whose secret content is revealed on request.
import { fail } from '../http.mjs'
import { customerFrom } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { nowIso, positiveInt, text } from './common.mjs'

const MAX_PROOF_IMAGES = 2

function publicResponse(r) {
  return {
    id: r.id,
    isCustomer: r.isCustomer,
    date: r.date,
    content: r.hasSecrets ? r.maskedContent : r.content,
    hasSecrets: !!r.hasSecrets,
    attachments: r.attachments ?? [],
  }
}

function ticketHead(t) {
  return {
    id: t.id,
    type: t.type,
    details: t.details,
    content: t.content,
    status: t.status,
    created: t.created,
    userId: t.userId,
    username: t.username,
    actionRequired: t.actionRequired ?? 'none',
  }
}

export function openTicket(ctx, customer, fields) {
  const ticket = {
    id: nextId(ctx.db.tickets, 100),
    type: 'General',
    status: 'Open',
    created: nowIso(),
    userId: customer.id,
    username: customer.username,
    actionRequired: 'none',
    responses: [],
    ...fields,
  }
  ctx.db.tickets.push(ticket)
  return ticket
}

/** One of the signed-in customer's tickets; another customer's ticket does not exist for them. */
function ownTicket(ctx, customer, ticketId) {
  const ticket = ctx.db.tickets.find((t) => t.id === positiveInt(ticketId) && t.userId === customer.id)
  if (!ticket) throw fail(404, 'TICKET_NOT_FOUND', 'Ticket not found.')
  return ticket
}

export function registerTicketRoutes(router) {
  router.get('/api/tickets/user/:customerId', (ctx) => {
    const customer = customerFrom(ctx)
    if (customer.id !== positiveInt(ctx.params.customerId)) throw fail(403, 'FORBIDDEN', 'You can only view your own tickets.')
    return ctx.db.tickets
      .filter((t) => t.userId === customer.id)
      .sort((a, b) => (a.created < b.created ? 1 : -1))
      .map((t) => {
        const last = t.responses.at(-1)
        return {
          ...ticketHead(t),
          lastResponse: last ? { id: last.id, isCustomer: last.isCustomer, date: last.date, content: publicResponse(last).content } : null,
        }
      })
  })

  router.get('/api/tickets/:ticketId', (ctx) => {
    const ticket = ownTicket(ctx, customerFrom(ctx), ctx.params.ticketId)
    return { ...ticketHead(ticket), responses: ticket.responses.map(publicResponse) }
  })

  router.post('/api/tickets', (ctx) => {
    const customer = customerFrom(ctx)
    const { userId, type, details, content, status } = ctx.body
    if (userId !== undefined && positiveInt(String(userId)) !== customer.id) {
      throw fail(403, 'FORBIDDEN', 'You can only open tickets for your own account.')
    }
    const body = typeof content === 'string' ? content.trim() : ''
    if (!body) throw fail(400, 'MISSING_FIELDS', 'Please enter your message')
    if (body.length > 5000) throw fail(400, 'TOO_LONG', 'The message is too long.')
    const ticket = openTicket(ctx, customer, {
      type: text(type).slice(0, 60) || 'General',
      details: text(details).slice(0, 200),
      content: body,
      // A customer opens tickets; only the record of a completed purchase may start as "Completed".
      status: status === 'Completed' ? 'Completed' : 'Open',
    })
    return { success: true, ...ticketHead(ticket), responses: [] }
  })

  router.post('/api/tickets/:ticketId/responses', (ctx) => {
    const customer = customerFrom(ctx)
    const ticket = ownTicket(ctx, customer, ctx.params.ticketId)
    if (ticket.status === 'Closed') throw fail(400, 'TICKET_CLOSED', 'This ticket has been closed. You cannot reply to this ticket.')
    const content = typeof ctx.body.content === 'string' ? ctx.body.content.trim() : ''
    if (!content) throw fail(400, 'MISSING_FIELDS', 'Please enter a reply message')
    const attachments = Array.isArray(ctx.body.attachments) ? ctx.body.attachments.map(text) : []
    for (const path of attachments) {
      if (ctx.state.files.get(path)?.owner !== customer.id) throw fail(400, 'INVALID_ATTACHMENT', 'Upload the picture first.')
    }
    const sent = ticket.responses.filter((r) => r.isCustomer).reduce((n, r) => n + (r.attachments?.length ?? 0), 0)
    if (sent + attachments.length > MAX_PROOF_IMAGES) {
      throw fail(400, 'TOO_MANY_ATTACHMENTS', 'Max: 2 images per ticket.')
    }
    const response = {
      id: nextId(ctx.db.tickets.flatMap((t) => t.responses)),
      isCustomer: true,
      admin: customer.username,
      date: nowIso(),
      content: content.slice(0, 5000),
      attachments,
    }
    ticket.responses.push(response)
    if (ticket.status !== 'Completed') ticket.status = 'Pending'
    return { success: true, ...publicResponse(response) }
  })

  router.get('/api/tickets/:ticketId/responses/:responseId/reveal', (ctx) => {
    const customer = customerFrom(ctx)
    const ticket = ownTicket(ctx, customer, ctx.params.ticketId)
    if (ctx.limit(`reveal:${customer.id}`, 10, 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many requests. Please wait a moment and try again.')
    const response = ticket.responses.find((r) => r.id === positiveInt(ctx.params.responseId))
    if (!response) throw fail(404, 'NOT_FOUND', 'Response not found.')
    return { success: true, content: response.content }
  })
}
