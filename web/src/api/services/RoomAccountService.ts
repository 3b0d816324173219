// Accounts of one room (member, admin, super admin, master, master girl).
import type { AxiosResponse } from 'axios'
import { api, path } from '../client'

/** A room account as the account dialog sends it, with the acting `ownerName`. */
export type RoomAccountBody = Record<string, unknown>

type Id = string | number

export const RoomAccountService = {
  getRoomAccounts: async (roomId: Id) => api.get(path`/roomAccounts/${roomId}`),
  getAccountById: async (accountId: Id) => api.get(path`/roomAccounts/account/${accountId}`),
  createAccount: async (account: RoomAccountBody) => api.post('/roomAccounts', account),
  updateAccount: async (accountId: Id, account: RoomAccountBody) => api.put(path`/roomAccounts/${accountId}`, account),
  deleteAccount: async (accountId: Id, ownerName: string) =>
    api.delete(path`/roomAccounts/${accountId}`, { data: { ownerName } }),
  checkUsernameExists: async (roomId: Id, username: string) =>
    api.get(path`/roomAccounts/${roomId}/check-username`, { params: { username } }),
  authenticateMember: async (roomName: string, username: string, password: string, deviceFingerprint: string | null) =>
    api.post('/roomAccount/authenticate-member', { roomName, username, password, deviceFingerprint }),
  changePassword: async (roomId: Id, username: string, currentPassword: string, newPassword: string) =>
    api.post('/roomAccounts/change-password', { roomId, username, currentPassword, newPassword }),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
