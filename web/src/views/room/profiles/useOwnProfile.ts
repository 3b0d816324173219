// Editing one's own VIP profile in the room window: saving the details (only what changed; the motto, bio and
// background reach the room at once), the password change by profile code, and the gallery (upload, set as
// picture, delete). Changes go to the service with the window's VIP token; what the member list shows goes to
// the room through the store, which the service relays to everybody.
import { computed } from 'vue'
import { errorText } from '@/api/errorText'
import type { RoomSession } from '@/realtime'
import type { notify } from '@/shell/useNotifications'
import type { Translate } from '../chat/richText'
import {
  changedInfo,
  livePatch,
  MY_PROFILE_PHOTO_MAX,
  PHOTO_TYPES,
  securityRefusal,
} from './profileRules'
import type { ProfileDialog } from './useProfileDialog'
import { galleryOf, type GalleryPhoto, type VipProfile } from './vipProfileView'

type Id = string | number
type VipTokenOption = { vipToken?: string | null }

/** The REST calls of one's own profile (VipProfileService and UploadService in the room window). */
export interface OwnProfileServices {
  updateVipProfile(id: Id, changes: Record<string, unknown>, options: VipTokenOption): Promise<unknown>
  changePasswordByCode(id: Id, code: string, newPassword: string): Promise<unknown>
  uploadGalleryImage(form: FormData, id: Id): Promise<{ data?: unknown }>
  customerAddGalleryImage(id: Id, image: { image_path: string; title: null }, options: VipTokenOption): Promise<{ data?: unknown }>
  deleteGalleryImage(photoId: Id): Promise<unknown>
}

export type Notifier = Pick<typeof notify, 'success' | 'error' | 'warning'>

export interface OwnProfileDeps {
  dialog: ProfileDialog
  store: Pick<RoomSession, 'you' | 'updateMyVipProfile'>
  services: OwnProfileServices
  vipToken(): string | null
  notify: Notifier
  t: Translate
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

export function createOwnProfile(deps: OwnProfileDeps) {
  const { dialog, store, services, notify, t } = deps
  const m = dialog.userProfileModal
  const token = () => ({ vipToken: deps.vipToken() })

  const myProfilePhotoCount = computed(() => galleryOf(m.profile).length)
  const myProfilePhotosAtMax = computed(() => myProfilePhotoCount.value >= MY_PROFILE_PHOTO_MAX)
  const isOwnBoldVip = computed(() => store.you?.vip?.typeWeight === 'bold')

  /** The own profile now shown, with the generation it was opened in. */
  function editing(): { profile: VipProfile; opened: number } | null {
    return m.isOwnProfile && m.profile ? { profile: m.profile, opened: dialog.currentOpening() } : null
  }

  /** Tells the room; the change is saved already, so a refusal here only delays what the others see. */
  function announce(patch: Record<string, unknown>): void {
    try {
      store.updateMyVipProfile(patch)
    } catch {
      // The member list catches up at the next join.
    }
  }

  async function saveMyInfo(): Promise<void> {
    const own = editing()
    if (!own || m.infoSaving) return
    const changes = changedInfo(m.infoEdit, own.profile)
    if (Object.keys(changes).length === 0) {
      m.infoError = ''
      return
    }
    m.infoSaving = true
    m.infoError = ''
    try {
      await services.updateVipProfile(own.profile.id, changes, token())
      Object.assign(own.profile, changes)
      const live = livePatch(changes)
      if (live) announce(live)
      notify.success(t('chat.room.toast.profileUpdated'), t('chat.room.toast.profileUpdatedBody'))
    } catch (error) {
      if (dialog.isCurrent(own.opened)) m.infoError = errorText(error) || 'Save failed'
    } finally {
      if (dialog.currentOpening() === own.opened) m.infoSaving = false
    }
  }

  async function submitSecurityChange(): Promise<void> {
    const own = editing()
    if (!own || m.securitySaving) return
    const refusal = securityRefusal(m.security)
    if (refusal) {
      m.securityError = refusal
      return
    }
    m.securitySaving = true
    m.securityError = ''
    try {
      await services.changePasswordByCode(own.profile.id, m.security.code.trim(), m.security.next)
      if (dialog.isCurrent(own.opened)) m.security = { code: '', next: '', confirm: '' }
      notify.success(t('chat.room.toast.profileUpdated'), t('chat.room.toast.passwordChanged'))
    } catch (error) {
      if (dialog.isCurrent(own.opened)) m.securityError = errorText(error) || 'Failed to update password'
    } finally {
      if (dialog.currentOpening() === own.opened) m.securitySaving = false
    }
  }

  /** Runs one avatar or delete action, counted so that the gallery's buttons wait for it. */
  async function photoAction(failureKey: string, run: (profile: VipProfile) => Promise<void>): Promise<void> {
    const own = editing()
    if (!own || m.photoActionPending > 0) return
    m.photoActionPending += 1
    try {
      await run(own.profile)
    } catch {
      notify.error(t('chat.room.toast.actionFailed'), t(failureKey))
    } finally {
      if (dialog.currentOpening() === own.opened) m.photoActionPending = Math.max(0, m.photoActionPending - 1)
    }
  }

  const setGalleryPhotoAsAvatar = (photo: GalleryPhoto) =>
    photoAction('chat.room.toast.couldNotSetAvatar', async (profile) => {
      const path = photo.image_path
      if (!path) throw new Error('The photo has no picture')
      await services.updateVipProfile(profile.id, { logo: path }, token())
      profile.logo = path
      announce({ logo: path })
    })

  const deleteGalleryPhoto = (photo: GalleryPhoto) =>
    photoAction('chat.room.toast.couldNotDeletePhoto', async (profile) => {
      if (photo.id === undefined || photo.id === null) throw new Error('The photo has no id')
      const wasPicture = !!photo.image_path && profile.logo === photo.image_path
      await services.deleteGalleryImage(photo.id)
      profile.gallery = galleryOf(profile).filter((p) => p !== photo && p.id !== photo.id)
      if (wasPicture) {
        await services.updateVipProfile(profile.id, { logo: null }, token())
        profile.logo = null
        announce({ logo: null })
      }
    })

  async function onMyProfilePhotoPicked(event: Event): Promise<void> {
    const input = event.target as HTMLInputElement | null
    const file = input?.files?.[0] ?? null
    // Cleared at once, so that picking the same file again is a new pick.
    if (input) input.value = ''
    const own = editing()
    if (!file || !own || m.uploadingPhoto) return
    if (galleryOf(own.profile).length >= MY_PROFILE_PHOTO_MAX) {
      notify.warning(
        t('chat.room.vipProfile.photoLimitTitle'),
        t('chat.room.vipProfile.photoLimitBody', { max: MY_PROFILE_PHOTO_MAX }),
      )
      return
    }
    if (!PHOTO_TYPES.includes(file.type)) {
      notify.error(t('chat.room.toast.uploadFailed'), t('chat.room.toast.couldNotUploadPhoto'))
      return
    }
    m.uploadingPhoto = true
    try {
      const form = new FormData()
      form.append('image', file, file.name || 'photo')
      const uploaded = await services.uploadGalleryImage(form, own.profile.id)
      const path = isObject(uploaded?.data) && typeof uploaded.data.path === 'string' ? uploaded.data.path : ''
      if (!path) throw new Error('No upload path returned')
      const added = await services.customerAddGalleryImage(own.profile.id, { image_path: path, title: null }, token())
      const photo = isObject(added?.data) && typeof added.data.image_path === 'string' ? (added.data as GalleryPhoto) : { image_path: path }
      own.profile.gallery = [...galleryOf(own.profile), photo]
    } catch (error) {
      notify.error(t('chat.room.toast.uploadFailed'), errorText(error) || t('chat.room.toast.couldNotUploadPhoto'))
    } finally {
      if (dialog.currentOpening() === own.opened) m.uploadingPhoto = false
    }
  }

  return {
    saveMyInfo,
    submitSecurityChange,
    setGalleryPhotoAsAvatar,
    deleteGalleryPhoto,
    onMyProfilePhotoPicked,
    myProfilePhotoCount,
    myProfilePhotosAtMax,
    isOwnBoldVip,
  }
}

export type OwnProfile = ReturnType<typeof createOwnProfile>
