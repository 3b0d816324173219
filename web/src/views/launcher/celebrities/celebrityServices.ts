// The REST calls of the showcase, each answering the service's body, and the device identity its views and
// likes are counted by. A refusal rejects with the client's error, whose `response` carries the HTTP status
// and {code, message, …}.
import { PointsService, VipProfileService } from '@/api'
import type { VipTransfer } from '@/api/services/PointsService'
import { getDeviceFingerprint } from '@/shell/deviceIdentity'
import type { VipProfile } from '@/views/room/profiles/vipProfileView'
import type { PointsTransaction } from '../support/wallet/walletRules'

type Id = string | number

export interface LikeAnswer {
  newLike?: unknown
  currentLikes?: unknown
}

export interface GiftAnswer {
  newBalance?: unknown
}

export interface CelebrityServices {
  getAllVipProfiles(): Promise<unknown>
  getVipProfileById(id: Id): Promise<VipProfile>
  getTransactionHistory(userId: Id): Promise<PointsTransaction[]>
  addDeviceView(id: Id, fingerprint: string): Promise<unknown>
  checkDeviceLike(id: Id, fingerprint: string): Promise<{ hasLiked?: unknown }>
  addDeviceLike(id: Id, fingerprint: string): Promise<LikeAnswer>
  transferToVip(transfer: VipTransfer): Promise<GiftAnswer>
  /** This device's identity, or null when none can be made. */
  fingerprint(): Promise<string | null>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T
const list = <T>(response: { data: unknown }): T[] => (Array.isArray(response.data) ? (response.data as T[]) : [])

export const restCelebrityServices: CelebrityServices = {
  getAllVipProfiles: () => VipProfileService.getAllVipProfiles().then((r) => r.data),
  getVipProfileById: (id) => VipProfileService.getVipProfileById(id).then(body<VipProfile>),
  getTransactionHistory: (userId) => PointsService.getTransactionHistory(userId).then(list<PointsTransaction>),
  // The launcher counts views and likes for the device alone: it has no registered name of its own to name.
  addDeviceView: (id, fingerprint) => VipProfileService.addDeviceView(id, fingerprint, null),
  checkDeviceLike: (id, fingerprint) => VipProfileService.checkDeviceLike(id, fingerprint).then(body<{ hasLiked?: unknown }>),
  addDeviceLike: (id, fingerprint) => VipProfileService.addDeviceLike(id, fingerprint, null).then(body<LikeAnswer>),
  transferToVip: (transfer) => PointsService.transferToVip(transfer).then(body<GiftAnswer>),
  fingerprint: () => getDeviceFingerprint(),
}
