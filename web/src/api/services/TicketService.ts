// Support tickets, their responses and identity-proof attachments.
import type { AxiosResponse } from 'axios'
import { api, path } from '../client'

export interface NewTicket {
  username: string
  type?: string
  details: string
  content: string
  status?: string
  userId: number | string
}

export interface TicketResponse {
  admin: string
  content: string
  status?: string
  isCustomer: boolean
  attachments?: string[]
}

type Id = string | number

export const TicketService = {
  getTicketById: async (ticketId: Id) => api.get(path`/tickets/${ticketId}`),
  getTicketsByUserId: async (customerId: Id) => api.get(path`/tickets/user/${customerId}`),
  createTicket: async (ticket: NewTicket) =>
    api.post('/tickets', {
      username: ticket.username,
      type: ticket.type || 'General',
      details: ticket.details,
      content: ticket.content,
      status: ticket.status || 'Open',
      userId: ticket.userId,
    }),
  addTicketResponse: async (ticketId: Id, response: TicketResponse) =>
    api.post(path`/tickets/${ticketId}/responses`, {
      admin: response.admin,
      content: response.content,
      status: response.status,
      isCustomer: response.isCustomer,
      ...(Array.isArray(response.attachments) ? { attachments: response.attachments } : {}),
    }),
  uploadTicketAttachment: async (file: Blob) => {
    const form = new FormData()
    form.append('image', file)
    return api.post('/upload/ticket-attachment', form)
  },
  deleteTicketAttachment: async (attachmentPath: string) =>
    api.delete('/upload/ticket-attachment', { data: { path: attachmentPath } }),
  replaceTicketAttachment: async (responseId: Id | null | undefined, oldPath: string | null | undefined, file: Blob) => {
    const form = new FormData()
    form.append('image', file)
    form.append('responseId', responseId === null || responseId === undefined ? '0' : String(responseId))
    form.append('oldPath', oldPath ?? '')
    return api.post('/upload/ticket-attachment/replace', form)
  },
  revealResponse: async (ticketId: Id, responseId: Id) =>
    api.get(path`/tickets/${ticketId}/responses/${responseId}/reveal`),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
