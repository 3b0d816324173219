// The REST calls of the root control panel, each answering the service's body. A refusal rejects with the
// client's error, whose `response` carries the status and the body {code, message, …}.
import { RoomService, RootService } from '@/api'
import type { LiveUserBan } from '@/api/services/RoomService'
import type { NewRoot, RootCredentials, RootPasswordChange } from '@/api/services/RootService'
import type { BanRecord } from '../manage/rules/bans'
import type { EventLogPage, LiveUser, RoomDetail, RootAccount } from './rootTypes'

type Id = number | string

export interface RootLoginAnswer {
  success?: boolean
  root?: RootAccount
  sessionToken?: string
  [field: string]: unknown
}

export interface ServiceAnswer {
  success?: boolean
  message?: string
  [field: string]: unknown
}

export interface ListAnswer<T> {
  data?: T[]
  [field: string]: unknown
}

export interface RootPanelServices {
  login(credentials: RootCredentials): Promise<RootLoginAnswer>
  heartbeat(rootId: Id, sessionToken: string): Promise<{ alive?: boolean }>
  logoutSession(rootId: Id, sessionToken: string): Promise<unknown>
  getRootById(rootId: Id): Promise<RootAccount>
  getRootsByRoom(roomName: string): Promise<RootAccount[]>
  changePassword(rootId: Id, passwords: RootPasswordChange): Promise<ServiceAnswer>
  getChildRoots(rootId: Id): Promise<RootAccount[]>
  getSiblingRoots(rootId: Id): Promise<RootAccount[]>
  getParentRoot(rootId: Id): Promise<RootAccount>
  getChildCount(rootId: Id): Promise<{ childCount?: number }>
  createRoot(root: NewRoot): Promise<ServiceAnswer>
  updateRoot(rootId: Id, root: Record<string, unknown>): Promise<ServiceAnswer>
  deleteRoot(rootId: Id, force: boolean, requestorId: Id, fromAdmin: boolean): Promise<ServiceAnswer>
  getEventLogs(rootId: Id, page: number, pageSize: number): Promise<EventLogPage>
  clearEventLogs(rootId: Id): Promise<ServiceAnswer>
  getRoomByName(name: string): Promise<RoomDetail>
  getRoomLiveUsers(roomId: Id): Promise<ListAnswer<LiveUser>>
  kickUserFromDashboard(roomId: Id, targetClientId: string, actorUsername: string): Promise<ServiceAnswer>
  banLiveUserFromDashboard(roomId: Id, ban: LiveUserBan): Promise<ServiceAnswer>
  broadcastToRoom(roomId: Id, content: string, actorUsername: string): Promise<ServiceAnswer>
  listRootBans(roomId: Id, creatorRootId: Id, scope: string): Promise<ListAnswer<BanRecord>>
  removeUserBan(roomId: Id, banId: Id, actorUsername: string, creatorRootId: Id): Promise<ServiceAnswer>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T
const list = <T>(response: { data: unknown }): T[] => (Array.isArray(response.data) ? (response.data as T[]) : [])
// An empty actor is left out of the request, as if none was given.
const given = (name: string) => name || undefined

export const restRootServices: RootPanelServices = {
  login: (credentials) => RootService.login(credentials).then(body<RootLoginAnswer>),
  heartbeat: (rootId, token) => RootService.heartbeat(rootId, token).then(body<{ alive?: boolean }>),
  logoutSession: (rootId, token) => RootService.logoutSession(rootId, token).then(body<unknown>),
  getRootById: (rootId) => RootService.getRootById(rootId).then(body<RootAccount>),
  getRootsByRoom: (roomName) => RootService.getRootsByRoom(roomName).then(list<RootAccount>),
  changePassword: (rootId, passwords) => RootService.changePassword(rootId, passwords).then(body<ServiceAnswer>),
  getChildRoots: (rootId) => RootService.getChildRoots(rootId).then(list<RootAccount>),
  getSiblingRoots: (rootId) => RootService.getSiblingRoots(rootId).then(list<RootAccount>),
  getParentRoot: (rootId) => RootService.getParentRoot(rootId).then(body<RootAccount>),
  getChildCount: (rootId) => RootService.getChildCount(rootId).then(body<{ childCount?: number }>),
  createRoot: (root) => RootService.createRoot(root).then(body<ServiceAnswer>),
  updateRoot: (rootId, root) => RootService.updateRoot(rootId, root).then(body<ServiceAnswer>),
  deleteRoot: (rootId, force, requestorId, fromAdmin) =>
    RootService.deleteRoot(rootId, force, requestorId, fromAdmin).then(body<ServiceAnswer>),
  getEventLogs: (rootId, page, pageSize) => RootService.getEventLogs(rootId, page, pageSize).then(body<EventLogPage>),
  clearEventLogs: (rootId) => RootService.clearEventLogs(rootId).then(body<ServiceAnswer>),
  getRoomByName: (name) => RoomService.getRoomByName(name).then(body<RoomDetail>),
  getRoomLiveUsers: (roomId) => RoomService.getRoomLiveUsers(roomId).then(body<ListAnswer<LiveUser>>),
  kickUserFromDashboard: (roomId, clientId, actor) =>
    RoomService.kickUserFromDashboard(roomId, clientId, given(actor)).then(body<ServiceAnswer>),
  banLiveUserFromDashboard: (roomId, ban) => RoomService.banLiveUserFromDashboard(roomId, ban).then(body<ServiceAnswer>),
  broadcastToRoom: (roomId, content, actor) =>
    RoomService.broadcastToRoom(roomId, content, given(actor)).then(body<ServiceAnswer>),
  listRootBans: (roomId, creatorRootId, scope) =>
    RoomService.listRootBans(roomId, creatorRootId, scope).then(body<ListAnswer<BanRecord>>),
  removeUserBan: (roomId, banId, actor, creatorRootId) =>
    RoomService.removeUserBan(roomId, banId, given(actor), creatorRootId).then(body<ServiceAnswer>),
}
