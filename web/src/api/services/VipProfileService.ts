// Registered names (VIP profiles): the profiles, their galleries, device views and likes, and room logins.
import type { AxiosRequestConfig, AxiosResponse } from 'axios'
import { api, path } from '../client'
import { cachedGet, invalidateApiCache } from '../cache'

export interface VipTokenOption {
  /** The registered name's own session token; sent as the bearer instead of the customer's. */
  vipToken?: string | null
}

export interface GalleryImage {
  vip_profile_id: number | string
  image_path: string
  title?: string | null
}

type Id = string | number

function withVipToken(options?: VipTokenOption): AxiosRequestConfig | undefined {
  return options?.vipToken ? { headers: { Authorization: `Bearer ${options.vipToken}` } } : undefined
}

/** A change that cached lists and profiles may show (fields, gallery, likes): they are read afresh after it. */
async function changesProfiles(request: Promise<AxiosResponse>): Promise<AxiosResponse> {
  const response = await request
  invalidateApiCache('/vip-profiles')
  return response
}

export const VipProfileService = {
  getAllVipProfiles: () => cachedGet('/vip-profiles'),
  getVipProfileById: async (vipId: Id) => cachedGet(path`/vip-profiles/${vipId}`),
  updateVipProfile: async (vipId: Id, changes: Record<string, unknown>, options?: VipTokenOption) =>
    changesProfiles(api.put(path`/vip-profiles/${vipId}/customer-update`, changes, withVipToken(options))),
  getGallery: async (vipId: Id) => api.get(path`/vip-profiles/${vipId}/gallery`),
  addGalleryImage: async (image: GalleryImage) =>
    api.post('/vip-profiles/gallery', {
      vip_profile_id: image.vip_profile_id,
      image_path: image.image_path,
      title: image.title,
    }),
  customerAddGalleryImage: async (
    vipId: Id,
    image: { image_path: string; title?: string | null },
    options?: VipTokenOption,
  ) =>
    changesProfiles(
      api.post(
        path`/vip-profiles/${vipId}/customer-add-gallery`,
        { image_path: image.image_path, title: image.title },
        withVipToken(options),
      ),
    ),
  deleteGalleryImage: async (imageId: Id) => changesProfiles(api.delete(path`/vip-profiles/gallery/${imageId}`)),
  addDeviceView: async (vipId: Id, fingerprint: string, viewerVipId?: Id | null) =>
    api.post(path`/vip-profiles/${vipId}/device-view`, { fingerprint, viewerVipId: viewerVipId ?? null }),
  checkDeviceLike: async (vipId: Id, fingerprint: string) =>
    api.get(path`/vip-profiles/${vipId}/device-like`, { params: { fingerprint } }),
  addDeviceLike: async (vipId: Id, fingerprint: string, viewerVipId?: Id | null) =>
    changesProfiles(api.post(path`/vip-profiles/${vipId}/device-like`, { fingerprint, viewerVipId: viewerVipId ?? null })),
  authenticateForRoom: async (roomName: string, vipName: string, vipPassword: string, roomPassword: string) =>
    api.post('/vip-profiles/authenticate-for-room', { roomName, vipName, vipPassword, roomPassword }),
  checkNameExists: async (name: string) => api.get('/vip-profiles/check-name', { params: { name } }),
  changePasswordByCode: async (vipId: Id, code: string, newPassword: string) =>
    api.post(path`/vip-profiles/${vipId}/change-password-by-code`, { code, newPassword }),
  customerChangePassword: async (vipId: Id, currentPassword: string, newPassword: string) =>
    api.post(path`/vip-profiles/${vipId}/customer-change-password`, { currentPassword, newPassword }),
  getPointsBalance: async (vipId: Id) => api.get(path`/vip-profiles/${vipId}/points-balance`),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
