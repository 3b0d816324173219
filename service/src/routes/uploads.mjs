// Picture uploads: gallery pictures of a registered name, chat images and ticket identity proofs.
import { fail } from '../http.mjs'
import { customerFrom, roomTokenFrom, vipFromBearer } from '../auth.mjs'
import { storeUpload } from '../files.mjs'
import { assertNotPaused, text, toInt } from './common.mjs'
import { findVip, requireVipRights } from './vipProfiles.mjs'

const PROOF_TYPES = ['image/jpeg', 'image/png', 'image/webp']

/** A ticket response of the customer's own tickets, with its ticket. */
function ownResponse(ctx, customer, responseId) {
  for (const ticket of ctx.db.tickets) {
    if (ticket.userId !== customer.id) continue
    const response = ticket.responses.find((r) => r.id === responseId)
    if (response) return { ticket, response }
  }
  return null
}

export function registerUploadRoutes(router) {
  const gallery = (ctx) => {
    assertNotPaused(ctx, 'upload_files')
    if (ctx.params.vipId !== undefined) {
      requireVipRights(ctx, findVip(ctx, ctx.params.vipId))
    } else if (!vipFromBearer(ctx) && !roomTokenFrom(ctx)?.vipId) {
      customerFrom(ctx)
    }
    return { success: true, path: storeUpload(ctx, 'gallery') }
  }
  router.post('/api/upload/gallery', gallery)
  router.post('/api/upload/gallery/:vipId', gallery)

  router.post('/api/upload/chat-image', (ctx) => {
    assertNotPaused(ctx, 'upload_files')
    if (ctx.limit(`chat-image:${ctx.ip}`, 20, 60_000)) {
      throw fail(429, 'RATE_LIMITED', 'Please wait a moment before sending again.')
    }
    const path = storeUpload(ctx, 'chat')
    return { success: true, url: path, message: 'Image uploaded.' }
  })

  router.post('/api/upload/ticket-attachment', (ctx) => {
    const customer = customerFrom(ctx)
    assertNotPaused(ctx, 'upload_files')
    return { success: true, path: storeUpload(ctx, 'tickets', { accept: PROOF_TYPES, owner: customer.id }) }
  })

  router.delete('/api/upload/ticket-attachment', (ctx) => {
    const customer = customerFrom(ctx)
    const path = text(ctx.body.path)
    const file = ctx.state.files.get(path)
    if (!file || file.owner !== customer.id) throw fail(404, 'NOT_FOUND', 'Attachment not found.')
    const attached = ctx.db.tickets.some((t) => t.responses.some((r) => (r.attachments ?? []).includes(path)))
    if (attached) throw fail(400, 'ATTACHED', 'This picture is already part of a ticket.')
    ctx.state.files.delete(path)
    return { success: true }
  })

  router.post('/api/upload/ticket-attachment/replace', (ctx) => {
    const customer = customerFrom(ctx)
    assertNotPaused(ctx, 'upload_files')
    const responseId = toInt(ctx.form?.fields.responseId ?? '')
    const oldPath = text(ctx.form?.fields.oldPath)
    const found = ownResponse(ctx, customer, responseId)
    if (!found || !found.response.isCustomer || !(found.response.attachments ?? []).includes(oldPath)) {
      throw fail(404, 'NOT_FOUND', 'Attachment not found.')
    }
    if (found.ticket.status === 'Closed') throw fail(400, 'TICKET_CLOSED', 'This ticket has been closed.')
    const path = storeUpload(ctx, 'tickets', { accept: PROOF_TYPES, owner: customer.id })
    found.response.attachments = found.response.attachments.map((p) => (p === oldPath ? path : p))
    ctx.state.files.delete(oldPath)
    return { success: true, path }
  })
}
