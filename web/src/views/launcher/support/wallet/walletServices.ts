// The REST calls of the points wallet, each answering the service's body. A refusal rejects with the client's
// error, whose `response` carries the HTTP status and {code, message, …}.
import { PointsService, ProfileService, VipProfileService } from '@/api'
import type { CustomerTransfer } from '@/api/services/PointsService'
import type { VipProfile } from '@/views/room/profiles/vipProfileView'
import type { CustomerPointsAnswer, CustomerProfile } from '../account/customerData'
import type { AddPointsBody, PointsTransaction, SendAnswer } from './walletRules'

export interface WalletServices {
  getTransactionHistory(customerId: string): Promise<PointsTransaction[]>
  findByEarningId(earningId: string): Promise<CustomerProfile>
  transferToCustomer(transfer: CustomerTransfer): Promise<SendAnswer>
  adjustPoints(customerId: string, body: AddPointsBody): Promise<{ id?: unknown }>
  getUserPoints(customerId: string): Promise<CustomerPointsAnswer>
  getAllVipProfiles(): Promise<VipProfile[]>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T
const list = <T>(response: { data: unknown }): T[] => (Array.isArray(response.data) ? (response.data as T[]) : [])

export const restWalletServices: WalletServices = {
  getTransactionHistory: (customerId) => PointsService.getTransactionHistory(customerId).then(list<PointsTransaction>),
  findByEarningId: (earningId) => ProfileService.findByEarningId(earningId).then(body<CustomerProfile>),
  transferToCustomer: (transfer) => PointsService.transferToCustomer(transfer).then(body<SendAnswer>),
  adjustPoints: (customerId, adjustment) => PointsService.adjustPoints(customerId, adjustment).then(body<{ id?: unknown }>),
  getUserPoints: (customerId) => PointsService.getUserPoints(customerId).then(body<CustomerPointsAnswer>),
  getAllVipProfiles: () => VipProfileService.getAllVipProfiles().then(list<VipProfile>),
}
