// Customer points: balances, history, adjustments and transfers.
import type { AxiosRequestConfig, AxiosResponse } from 'axios'
import { api, onlyGiven, path } from '../client'
import { cachedGet } from '../cache'

export interface PointsAdjustment {
  /** Signed: a credit above 0, a debit below. */
  amount: number
  reason: string
  type?: string | null
  targetVipProfileId?: number | string | null
}

export interface VipTransfer {
  senderVipId: number | string
  receiverVipId: number | string
  amount: number
  note?: string | null
}

export interface CustomerTransfer {
  receiverUserId: number | string
  amount: number
  note?: string | null
}

export interface VipRecharge {
  amount: number
  paymentMethod?: string
}

type Id = string | number

export const PointsService = {
  getUserPoints: async (userId: Id) => api.get(path`/points/users/${userId}`),
  getTransactionHistory: async (userId: Id) => cachedGet(path`/points/users/${userId}/history`),
  adjustPoints: async (userId: Id, adjustment: PointsAdjustment, requestOptions?: AxiosRequestConfig) =>
    api.post(
      path`/points/users/${userId}/adjust`,
      {
        amount: adjustment.amount,
        reason: adjustment.reason,
        ...onlyGiven({ type: adjustment.type, targetVipProfileId: adjustment.targetVipProfileId }),
      },
      requestOptions,
    ),
  transferToVip: async (transfer: VipTransfer) =>
    api.post('/points/transfer-to-vip', {
      senderVipId: transfer.senderVipId,
      receiverVipId: transfer.receiverVipId,
      amount: transfer.amount,
      note: transfer.note || null,
    }),
  transferToCustomer: async (transfer: CustomerTransfer) =>
    api.post('/points/transfer-to-customer', {
      receiverUserId: transfer.receiverUserId,
      amount: transfer.amount,
      note: transfer.note || null,
    }),
  /** Buys points for a registered name with its own session token instead of the customer's. */
  rechargeFromVipSession: async (vipToken: string, recharge: VipRecharge, requestOptions: AxiosRequestConfig = {}) =>
    api.post(
      '/points/recharge',
      { amount: recharge.amount, paymentMethod: recharge.paymentMethod || 'creditcard' },
      {
        ...requestOptions,
        headers: { ...(requestOptions.headers as Record<string, unknown> | undefined), Authorization: `Bearer ${vipToken}` },
      } as AxiosRequestConfig,
    ),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
