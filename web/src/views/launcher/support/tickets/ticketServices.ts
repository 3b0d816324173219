// The REST calls of the support tickets, each answering the service's body. A refusal rejects with the
// client's error, whose `response` carries the HTTP status and {code, message, …}.
import { TicketService, TicketTypeService } from '@/api'
import type { NewTicket, TicketResponse } from '@/api/services/TicketService'
import type { ServiceResponse, ServiceTicket } from './ticketRules'

export interface TicketServices {
  getAllTicketTypes(): Promise<unknown>
  getTicketsByUserId(customerId: string): Promise<ServiceTicket[]>
  getTicketById(ticketId: string | number): Promise<ServiceTicket>
  createTicket(ticket: NewTicket): Promise<Partial<ServiceTicket>>
  addTicketResponse(ticketId: string | number, response: TicketResponse): Promise<Partial<ServiceResponse>>
  revealResponse(ticketId: string | number, responseId: string | number): Promise<{ content?: unknown }>
  uploadTicketAttachment(file: Blob): Promise<{ path?: unknown }>
  deleteTicketAttachment(path: string): Promise<unknown>
  replaceTicketAttachment(responseId: string | number, oldPath: string, file: Blob): Promise<{ path?: unknown }>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T
const list = <T>(response: { data: unknown }): T[] => (Array.isArray(response.data) ? (response.data as T[]) : [])

export const restTicketServices: TicketServices = {
  getAllTicketTypes: () => TicketTypeService.getAllTicketTypes().then((r) => r.data),
  getTicketsByUserId: (customerId) => TicketService.getTicketsByUserId(customerId).then(list<ServiceTicket>),
  getTicketById: (ticketId) => TicketService.getTicketById(ticketId).then(body<ServiceTicket>),
  createTicket: (ticket) => TicketService.createTicket(ticket).then(body<Partial<ServiceTicket>>),
  addTicketResponse: (ticketId, response) =>
    TicketService.addTicketResponse(ticketId, response).then(body<Partial<ServiceResponse>>),
  revealResponse: (ticketId, responseId) => TicketService.revealResponse(ticketId, responseId).then(body<{ content?: unknown }>),
  uploadTicketAttachment: (file) => TicketService.uploadTicketAttachment(file).then(body<{ path?: unknown }>),
  deleteTicketAttachment: (path) => TicketService.deleteTicketAttachment(path).then(body<unknown>),
  replaceTicketAttachment: (responseId, oldPath, file) =>
    TicketService.replaceTicketAttachment(responseId, oldPath, file).then(body<{ path?: unknown }>),
}
