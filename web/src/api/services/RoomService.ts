// Rooms, their settings, logs, reports and bans.
import type { AxiosResponse } from 'axios'
import { api, onlyGiven, path } from '../client'
import { cachedGet } from '../cache'

/** A ban of a user in the room, as the launcher's live-room moderation sends it. */
export interface LiveUserBan {
  targetClientId: string
  banScope: string
  durationSec: number
  actorUsername?: string
  creatorRootId?: number | null
}

export interface CountryBan {
  countryCode: string
  countryName: string
  actorUsername?: string
}

export interface IdentityBan {
  targetUsername: string
  targetIp: string
  targetFingerprint?: string | null
  banScope: string
  durationSec: number
  actorUsername?: string
}

/** A settings section as the settings editor sends it (its fields plus `actorUsername`). */
export type RoomSettingsSection = Record<string, unknown>

type Id = string | number

export const RoomService = {
  getAllRooms: () => cachedGet('/rooms'),
  getRoomById: async (roomId: Id) => cachedGet(path`/rooms/${roomId}`),
  getRoomByName: async (name: string) => api.get(path`/rooms/byName/${name}`),
  authenticateOwner: async (roomName: string, username: string, password: string) =>
    api.post('/room/authenticate-owner', { roomName, username, password }),

  getLoginLogs: async (roomId: Id, page = 1, pageSize = 20) =>
    api.get(path`/rooms/${roomId}/login-logs`, { params: { page, pageSize } }),
  clearLoginLogs: async (roomId: Id, clientId: string) =>
    api.delete(path`/rooms/${roomId}/login-logs`, { params: { clientId } }),
  clearLoginLogsFromDashboard: async (roomId: Id, actorUsername?: string) =>
    api.delete(path`/rooms/${roomId}/login-logs`, { params: { fromDashboard: 1, ...onlyGiven({ actorUsername }) } }),
  getAdminReports: async (roomId: Id, page = 1, pageSize = 20) =>
    api.get(path`/rooms/${roomId}/admin-reports`, { params: { page, pageSize } }),
  clearAdminReports: async (roomId: Id, clientId: string) =>
    api.delete(path`/rooms/${roomId}/admin-reports`, { params: { clientId } }),
  clearAdminReportsFromDashboard: async (roomId: Id, actorUsername?: string) =>
    api.delete(path`/rooms/${roomId}/admin-reports`, { params: { fromDashboard: 1, ...onlyGiven({ actorUsername }) } }),

  getRoomDesign: async (roomId: Id) => api.get(path`/rooms/${roomId}/design`),
  getRoomVoice: async (roomId: Id) => api.get(path`/rooms/${roomId}/voice`),
  getRoomWebcam: async (roomId: Id) => api.get(path`/rooms/${roomId}/webcam`),
  getRoomPrivate: async (roomId: Id) => api.get(path`/rooms/${roomId}/private`),
  getRoomAdvanced: async (roomId: Id) => api.get(path`/rooms/${roomId}/advanced`),
  saveRoomDesign: async (roomId: Id, section: RoomSettingsSection) => api.put(path`/rooms/${roomId}/design`, section),
  saveRoomVoice: async (roomId: Id, section: RoomSettingsSection) => api.put(path`/rooms/${roomId}/voice`, section),
  saveRoomWebcam: async (roomId: Id, section: RoomSettingsSection) => api.put(path`/rooms/${roomId}/webcam`, section),
  saveRoomPrivate: async (roomId: Id, section: RoomSettingsSection) => api.put(path`/rooms/${roomId}/private`, section),
  saveRoomAdvanced: async (roomId: Id, section: RoomSettingsSection) =>
    api.put(path`/rooms/${roomId}/advanced`, section),

  getRoomLiveUsers: async (roomId: Id) => api.get(path`/rooms/${roomId}/live-users`),
  kickUserFromDashboard: async (roomId: Id, targetClientId: string, actorUsername?: string) =>
    api.post(path`/rooms/${roomId}/kick`, { targetClientId, ...onlyGiven({ actorUsername }) }),
  banLiveUserFromDashboard: async (roomId: Id, ban: LiveUserBan) =>
    api.post(path`/rooms/${roomId}/ban-live-user`, {
      targetClientId: ban.targetClientId,
      banScope: ban.banScope,
      durationSec: ban.durationSec,
      actorUsername: ban.actorUsername,
      creatorRootId: ban.creatorRootId,
    }),
  broadcastToRoom: async (roomId: Id, content: string, actorUsername?: string) =>
    api.post(path`/rooms/${roomId}/broadcast`, { content, ...onlyGiven({ actorUsername }) }),

  listRootBans: async (roomId: Id, creatorRootId: Id, scope?: string) =>
    api.get(path`/rooms/${roomId}/root-bans`, { params: { creatorRootId, ...onlyGiven({ scope }) } }),
  listUserBans: async (roomId: Id, scope?: string) =>
    api.get(path`/rooms/${roomId}/bans/user`, { params: onlyGiven({ scope }) }),
  removeUserBan: async (roomId: Id, banId: Id, actorUsername?: string, creatorRootId?: Id | null) =>
    api.delete(path`/rooms/${roomId}/bans/user/${banId}`, { params: onlyGiven({ actorUsername, creatorRootId }) }),
  listCountryBans: async (roomId: Id) => api.get(path`/rooms/${roomId}/bans/country`),
  addCountryBan: async (roomId: Id, ban: CountryBan) =>
    api.post(path`/rooms/${roomId}/bans/country`, {
      countryCode: ban.countryCode,
      countryName: ban.countryName,
      actorUsername: ban.actorUsername,
    }),
  banByIdentity: async (roomId: Id, ban: IdentityBan) =>
    api.post(path`/rooms/${roomId}/bans/by-identity`, {
      targetUsername: ban.targetUsername,
      targetIp: ban.targetIp,
      targetFingerprint: ban.targetFingerprint ?? null,
      banScope: ban.banScope,
      durationSec: ban.durationSec,
      actorUsername: ban.actorUsername,
    }),
  removeCountryBan: async (roomId: Id, countryCode: Id, actorUsername?: string) =>
    api.delete(path`/rooms/${roomId}/bans/country/${countryCode}`, { params: onlyGiven({ actorUsername }) }),
  changeOwnerPassword: async (roomId: Id, code: string, newPassword: string) =>
    api.post(path`/rooms/${roomId}/change-owner-password`, { code, newPassword }),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
