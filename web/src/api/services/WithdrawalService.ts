// Payout requests that turn giftable points into money.
import { api } from '../client'

/** Exactly one method field accompanies the chosen `payment_method`. */
export interface WithdrawalRequest {
  points: number
  full_name: string
  country_code: string
  phone: string
  address: string
  payment_method: string
  paypal_email?: string
  payout_full_name?: string
  shamcash_account?: string
}

export const WithdrawalService = {
  getConfig: async () => api.get('/withdrawals/config'),
  create: async (request: WithdrawalRequest) => api.post('/withdrawals', request),
}
