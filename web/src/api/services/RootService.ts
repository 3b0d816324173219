// Room control-panel accounts (roots), their sessions, families and event logs.
import type { AxiosResponse } from 'axios'
import { api, path } from '../client'
import { readStorage, STORAGE_KEYS } from '../authSession'

export interface RootCredentials {
  name: string
  password: string
  deviceFingerprint: string | null
}

export interface NewRoot {
  name: string
  password: string
  room?: string
  locked?: boolean
  controlPanel?: boolean
  expiryDate?: string | null
  rootsLimit?: number
  isParent?: boolean
  parentId?: number | null
  actorRootId?: number | null
  ownerName?: string | null
}

export interface RootPasswordChange {
  currentPassword: string
  newPassword: string
}

type Id = string | number

/** The signed-in root's id as stored by the root panel (a number when it reads as one). */
function storedRootId(): Id | null {
  const raw = readStorage(STORAGE_KEYS.rootId)
  if (raw === null || raw === '') return null
  return /^\d+$/.test(raw) ? Number(raw) : raw
}

export const RootService = {
  login: async (credentials: RootCredentials) =>
    api.post('/roots/login', {
      name: credentials.name,
      password: credentials.password,
      deviceFingerprint: credentials.deviceFingerprint,
    }),
  authenticateForRoom: async (roomName: string, username: string, password: string, deviceFingerprint = '') =>
    api.post('/roots/authenticate-for-room', { roomName, username, password, deviceFingerprint }),
  existsForRoom: async (roomName: string, username: string) =>
    api.get(path`/roots/room/${roomName}/exists`, { params: { username } }),
  getRootById: async (rootId: Id) => api.get(path`/roots/${rootId}`),
  changePassword: async (rootId: Id, passwords: RootPasswordChange) =>
    api.put(path`/roots/${rootId}/password`, {
      currentPassword: passwords.currentPassword,
      newPassword: passwords.newPassword,
    }),
  getRootsByRoom: async (roomName: string) => api.get(path`/roots/byRoom/${roomName}`),
  createRoot: async (root: NewRoot) =>
    api.post('/roots', {
      name: root.name,
      password: root.password,
      room: root.room ?? '',
      locked: root.locked ?? false,
      controlPanel: root.controlPanel ?? false,
      expiryDate: root.expiryDate ?? null,
      rootsLimit: root.rootsLimit ?? 0,
      isParent: root.isParent ?? true,
      parentId: root.parentId ?? null,
      actorRootId: root.actorRootId ?? null,
      ownerName: root.ownerName ?? null,
    }),
  updateRoot: async (rootId: Id, root: Record<string, unknown>) => api.put(path`/roots/${rootId}`, root),
  getChildCount: async (rootId: Id) => api.get(path`/roots/count-children/${rootId}`),
  getChildRoots: async (rootId: Id) => api.get(path`/roots/children/${rootId}`),
  getSiblingRoots: async (rootId: Id) => api.get(path`/roots/siblings/${rootId}`),
  getParentRoot: async (rootId: Id) => api.get(path`/roots/parent/${rootId}`),
  deleteRoot: async (rootId: Id, force?: boolean, requestorId?: Id | null, fromAdmin?: boolean) =>
    api.delete(path`/roots/${rootId}`, {
      params: force ? { force: true } : undefined,
      data: { requestorId: requestorId ?? storedRootId(), fromAdmin },
    }),
  getEventLogs: async (rootId: Id, page = 1, pageSize = 20) =>
    api.get(path`/roots/${rootId}/event-logs`, { params: { page, pageSize } }),
  clearEventLogs: async (rootId: Id) => api.delete(path`/roots/${rootId}/event-logs`),
  heartbeat: async (rootId: Id, sessionToken: string) => api.post(path`/roots/${rootId}/heartbeat`, { sessionToken }),
  logoutSession: async (rootId: Id, sessionToken: string) => api.post(path`/roots/${rootId}/logout`, { sessionToken }),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
