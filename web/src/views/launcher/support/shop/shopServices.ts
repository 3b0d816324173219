// The REST calls of the service shop, each answering the service's body. A refusal rejects with the client's
// error, whose `response` carries the HTTP status and {code, message, …}.
import { CountryService, PointsService, ShopService, TicketService } from '@/api'
import type { PointsAdjustment } from '@/api/services/PointsService'
import type { RoomOrder, RootOrder, UnbanOrder, VipBoostOrder, VipNameOrder } from '@/api/services/ShopService'
import type { NewTicket } from '@/api/services/TicketService'
import { listOf, toCountry, type Country } from '../../lobby/lobbyRoom'
import type { PurchasedItem, ServiceItem } from './shopRules'

type Id = string | number

/** A room or registered name offered for a choice in a purchase dialog. */
export interface PurchaseChoice {
  id: number | string
  name: string
  bans?: number
}

export interface PurchaseAnswer {
  newBalance?: unknown
}

export interface ShopServices {
  getActiveServices(): Promise<ServiceItem[]>
  /** The lobby's countries (its cached list). */
  getCountries(): Promise<Country[]>
  listRoomsByCustomer(customerId: number, excludeVip: boolean): Promise<PurchaseChoice[]>
  listBannedVips(customerId: number): Promise<PurchaseChoice[]>
  purchaseRoom(serviceId: Id, order: RoomOrder): Promise<PurchaseAnswer>
  purchaseVipName(serviceId: Id, order: VipNameOrder): Promise<PurchaseAnswer>
  purchaseVipBoost(serviceId: Id, order: VipBoostOrder): Promise<PurchaseAnswer>
  purchaseUnban(serviceId: Id, order: UnbanOrder): Promise<PurchaseAnswer>
  purchaseRoot(serviceId: Id, order: RootOrder): Promise<PurchaseAnswer>
  adjustPoints(customerId: string, adjustment: PointsAdjustment): Promise<{ id?: unknown; date?: unknown }>
  createTicket(ticket: NewTicket): Promise<unknown>
  myPurchases(): Promise<PurchasedItem[]>
  revealRoomCode(roomId: Id): Promise<{ code?: unknown }>
  revealVipCode(vipId: Id): Promise<{ code?: unknown }>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T
/** The list an answer of the shop carries as `data`. */
const dataList = (response: { data: unknown }): Record<string, unknown>[] =>
  listOf((response.data as { data?: unknown } | null)?.data).filter((item): item is Record<string, unknown> => !!item && typeof item === 'object')

const rooms = (response: { data: unknown }): PurchaseChoice[] =>
  dataList(response).map((room) => ({ id: room.id as Id, name: String(room.name ?? '') }))

export const restShopServices: ShopServices = {
  getActiveServices: () => ShopService.getActiveServices().then((r) => listOf(r.data) as ServiceItem[]),
  getCountries: () => CountryService.getAllCountries().then((r) => listOf(r.data).map(toCountry)),
  listRoomsByCustomer: (customerId, excludeVip) => ShopService.listRoomsByCustomer(customerId, { excludeVip }).then(rooms),
  listBannedVips: (customerId) =>
    ShopService.listBannedVips(customerId).then((r) =>
      dataList(r).map((vip) => ({ id: vip.id as Id, name: String(vip.vip_name ?? ''), bans: Number(vip.bans) || 0 })),
    ),
  purchaseRoom: (serviceId, order) => ShopService.purchaseRoom(serviceId, order).then(body<PurchaseAnswer>),
  purchaseVipName: (serviceId, order) => ShopService.purchaseVipName(serviceId, order).then(body<PurchaseAnswer>),
  purchaseVipBoost: (serviceId, order) => ShopService.purchaseVipBoost(serviceId, order).then(body<PurchaseAnswer>),
  purchaseUnban: (serviceId, order) => ShopService.purchaseUnban(serviceId, order).then(body<PurchaseAnswer>),
  purchaseRoot: (serviceId, order) => ShopService.purchaseRoot(serviceId, order).then(body<PurchaseAnswer>),
  adjustPoints: (customerId, adjustment) => PointsService.adjustPoints(customerId, adjustment).then(body<{ id?: unknown; date?: unknown }>),
  createTicket: (ticket) => TicketService.createTicket(ticket).then(body<unknown>),
  myPurchases: () =>
    ShopService.myPurchases().then((r) => listOf((body<{ data?: { items?: unknown } }>(r).data ?? {}).items) as PurchasedItem[]),
  revealRoomCode: (roomId) => ShopService.revealRoomCode(roomId).then(body<{ code?: unknown }>),
  revealVipCode: (vipId) => ShopService.revealVipCode(vipId).then(body<{ code?: unknown }>),
}
