// The REST calls of the registered-names tab, each answering the service's body; the customer's own session
// is what they are sent with. A refusal rejects with the client's error, whose `response` carries the HTTP
// status and {code, message, …}.
import { invalidateApiCache, UploadService, VipProfileService } from '@/api'
import type { GalleryImage } from '@/api/services/VipProfileService'
import type { GalleryPhoto, VipProfile } from '@/views/room/profiles/vipProfileView'

type Id = string | number

export interface NameServices {
  getAllVipProfiles(): Promise<unknown>
  getVipProfileById(id: Id): Promise<VipProfile>
  updateVipProfile(id: Id, changes: Record<string, unknown>): Promise<unknown>
  uploadGalleryImage(form: FormData, id: Id): Promise<{ path?: unknown }>
  addGalleryImage(image: GalleryImage): Promise<unknown>
  getGallery(id: Id): Promise<GalleryPhoto[]>
  deleteGalleryImage(imageId: Id): Promise<unknown>
  customerChangePassword(id: Id, currentPassword: string, newPassword: string): Promise<unknown>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T

export const restNameServices: NameServices = {
  getAllVipProfiles: () => VipProfileService.getAllVipProfiles().then((r) => r.data),
  getVipProfileById: (id) => VipProfileService.getVipProfileById(id).then(body<VipProfile>),
  updateVipProfile: (id, changes) => VipProfileService.updateVipProfile(id, changes).then(body<unknown>),
  uploadGalleryImage: (form, id) => UploadService.uploadGalleryImage(form, id).then(body<{ path?: unknown }>),
  addGalleryImage: async (image) => {
    const answer = await VipProfileService.addGalleryImage(image)
    // The profile read when a name is opened is cached: without this the new picture would be missing from it.
    invalidateApiCache('/vip-profiles')
    return body<unknown>(answer)
  },
  getGallery: (id) => VipProfileService.getGallery(id).then((r) => (Array.isArray(r.data) ? (r.data as GalleryPhoto[]) : [])),
  deleteGalleryImage: (imageId) => VipProfileService.deleteGalleryImage(imageId).then(body<unknown>),
  customerChangePassword: (id, current, next) => VipProfileService.customerChangePassword(id, current, next).then(body<unknown>),
}
