// The kinds of support ticket a customer can open.
import { api } from '../client'

export const TicketTypeService = {
  getAllTicketTypes: async () => api.get('/ticket-types'),
}
