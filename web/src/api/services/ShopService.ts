// The service shop: offers, typed purchases, the customer's purchased items and their access codes.
import type { AxiosResponse } from 'axios'
import { api, path } from '../client'

export interface RoomOrder {
  userId: number
  roomName: string
  countryId: number
  owner: string
  password: string
  phone: string
}

export interface VipNameOrder {
  userId: number
  vipName: string
  password: string
  phone: string
  locale: string
}

export interface VipBoostOrder {
  userId: number
  roomId: number
  locale: string
}

export interface UnbanOrder {
  userId: number
  vipProfileId: number
  locale: string
}

export interface RootOrder {
  roomId: number
  rootName: string
  password: string
  locale: string
}

type Id = string | number

export const ShopService = {
  getActiveServices: async () => api.get('/services/active'),
  purchaseRoom: async (serviceId: Id, order: RoomOrder) =>
    api.post(path`/services/${serviceId}/purchase-room`, {
      userId: order.userId,
      roomName: order.roomName,
      countryId: order.countryId,
      owner: order.owner,
      password: order.password,
      phone: order.phone,
    }),
  purchaseVipName: async (serviceId: Id, order: VipNameOrder) =>
    api.post(path`/services/${serviceId}/purchase-vip-name`, {
      userId: order.userId,
      vipName: order.vipName,
      password: order.password,
      phone: order.phone,
      locale: order.locale,
    }),
  listRoomsByCustomer: async (customerId: Id, options: { excludeVip?: boolean } = {}) =>
    api.get(path`/rooms/by-customer/${customerId}`, options.excludeVip ? { params: { excludeVip: 1 } } : undefined),
  purchaseVipBoost: async (serviceId: Id, order: VipBoostOrder) =>
    api.post(path`/services/${serviceId}/purchase-vip-boost`, {
      userId: order.userId,
      roomId: order.roomId,
      locale: order.locale,
    }),
  listBannedVips: async (customerId: Id) => api.get(path`/vip-profiles/banned-by-customer/${customerId}`),
  purchaseUnban: async (serviceId: Id, order: UnbanOrder) =>
    api.post(path`/services/${serviceId}/purchase-unban`, {
      userId: order.userId,
      vipProfileId: order.vipProfileId,
      locale: order.locale,
    }),
  myPurchases: async () => api.get('/services/my-purchases'),
  revealRoomCode: async (roomId: Id) => api.post(path`/services/rooms/${roomId}/reveal-code`),
  revealVipCode: async (vipId: Id) => api.post(path`/services/vip-profiles/${vipId}/reveal-code`),
  purchaseRoot: async (serviceId: Id, order: RootOrder) =>
    api.post(path`/services/${serviceId}/purchase-root`, {
      roomId: order.roomId,
      rootName: order.rootName,
      password: order.password,
      locale: order.locale,
    }),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
