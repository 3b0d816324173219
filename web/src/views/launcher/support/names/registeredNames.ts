// The registered-names tab: the customer's own names, one of them open on its landing page, its details form,
// its gallery of at most twelve pictures (one of which may become its picture) and its password. The gallery
// shown is always the open name's: it is emptied when a name is opened (and stays empty when its gallery
// cannot be read) and at sign-out, and answers for a name no longer open are dropped. Uploads run one at a
// time, so the count the limit is checked against is the count the service will have.
import { computed, reactive, ref, shallowRef } from 'vue'
import { getImageUrl } from '@/api'
import { notifyFromText } from '../../shared/notifyFromText'
import { openOnlineConfirm, type OnlineConfirmRequest } from '../../shared/onlineConfirm'
import { translateOr } from '../../shared/translateOr'
import { failureOf } from '../account/accountTexts'
import { storedCustomerId } from '../wallet/pointsHistory'
import {
  detailsUpdate,
  formOfRow,
  namePasswordFailureText,
  namePasswordRefusal,
  ownNameRows,
  uploadRefusal,
  uploadRefusalText,
  withReason,
  type NamePasswordForm,
  type ProfileForm,
  type RegisteredNameRow,
} from './namesRules'
import type { NameServices } from './nameServices'

export type ProfilePage = 'profiles-list' | 'landing' | 'edit' | 'gallery' | 'password'

type Id = string | number

export interface RegisteredNamesDeps {
  services: NameServices
  confirm?: (request: OnlineConfirmRequest) => void
}

const emptyForm = (): ProfileForm => ({
  realName: '',
  birthPlace: '',
  gender: '',
  relationship: '',
  work: '',
  nationality: '',
  resident: '',
  aboutMe: '',
  bio: '',
})

export function createRegisteredNames({ services, confirm = openOnlineConfirm }: RegisteredNamesDeps) {
  const profilePage = ref<ProfilePage>('profiles-list')
  const userProfiles = shallowRef<readonly RegisteredNameRow[]>([])
  const loadingUserProfiles = ref(false)
  const activeProfileId = ref<Id | null>(null)
  const activeProfile = computed(() => userProfiles.value.find((row) => row.id === activeProfileId.value) ?? null)
  const profileForm = reactive<ProfileForm>(emptyForm())
  const galleryImages = shallowRef<readonly string[]>([])
  const selectedImageIndex = ref<number | null>(null)
  const passwordForm = reactive<NamePasswordForm>({ current: '', new: '', confirm: '' })
  const uploading = ref(false)
  const saving = ref(false)
  const changingPassword = ref(false)
  let loads = 0
  let opening = 0

  const isOpen = (id: Id, at: number) => at === opening && activeProfileId.value === id

  function replaceRow(id: Id, change: (row: RegisteredNameRow) => RegisteredNameRow): void {
    userProfiles.value = Object.freeze(userProfiles.value.map((row) => (row.id === id ? Object.freeze(change(row)) : row)))
  }

  async function fetchUserProfiles(): Promise<void> {
    const customerId = storedCustomerId()
    if (!customerId) return
    const at = ++loads
    loadingUserProfiles.value = true
    try {
      const list = await services.getAllVipProfiles()
      if (at === loads && storedCustomerId() === customerId) userProfiles.value = Object.freeze(ownNameRows(list, customerId))
    } catch {
      // The list keeps what it showed.
    } finally {
      if (at === loads) loadingUserProfiles.value = false
    }
  }

  /** The tab chosen: back to the list, read again. */
  function showList(): Promise<void> {
    profilePage.value = 'profiles-list'
    return fetchUserProfiles()
  }

  async function selectProfile(id: Id): Promise<void> {
    const at = ++opening
    activeProfileId.value = id
    profilePage.value = 'landing'
    const row = activeProfile.value
    Object.assign(profileForm, row ? formOfRow(row) : emptyForm())
    galleryImages.value = []
    selectedImageIndex.value = null
    try {
      const profile = await services.getVipProfileById(id)
      if (!isOpen(id, at) || !userProfiles.value.some((r) => r.id === id)) return
      const gallery = Array.isArray(profile?.gallery) ? profile.gallery : []
      galleryImages.value = Object.freeze(
        gallery.map((photo) => photo?.image_path).filter((path): path is string => typeof path === 'string' && path !== ''),
      )
    } catch {
      // No gallery is shown rather than another name's.
    }
  }

  function backToProfilesList(): void {
    opening += 1
    profilePage.value = 'profiles-list'
    activeProfileId.value = null
  }

  async function handleProfileUpdate(): Promise<void> {
    const row = activeProfile.value
    if (!row) {
      notifyFromText('No active profile selected')
      return
    }
    if (saving.value) return
    const form = { ...profileForm }
    saving.value = true
    try {
      await services.updateVipProfile(row.id, detailsUpdate(row, form))
      const { bio, ...details } = form
      replaceRow(row.id, (r) => ({ ...r, bio, details }))
      notifyFromText('Profile updated successfully!')
      if (activeProfileId.value === row.id) profilePage.value = 'landing'
    } catch (error) {
      notifyFromText(withReason('Error updating profile: ', error))
    } finally {
      saving.value = false
    }
  }

  async function uploadPicture(file: File, id: Id, at: number): Promise<void> {
    notifyFromText('Uploading image...')
    const form = new FormData()
    form.append('image', file, file.name)
    let path: unknown
    try {
      path = (await services.uploadGalleryImage(form, id))?.path
      if (typeof path !== 'string' || path === '') throw new Error('No upload path returned')
    } catch (error) {
      notifyFromText(withReason('Upload failed: ', error))
      return
    }
    try {
      await services.addGalleryImage({ vip_profile_id: id, image_path: path, title: file.name })
    } catch (error) {
      notifyFromText(withReason('Failed to add to gallery: ', error))
      return
    }
    if (isOpen(id, at)) galleryImages.value = Object.freeze([path, ...galleryImages.value])
    notifyFromText('Image added successfully!')
  }

  async function handleImageUpload(event: Event): Promise<void> {
    const input = event.target instanceof HTMLInputElement ? event.target : null
    const file = input?.files?.[0]
    // The picker is emptied every time, so the same file can be picked again.
    if (input) input.value = ''
    const id = activeProfileId.value
    if (!file || id === null || uploading.value) return
    const refusal = uploadRefusal(file, galleryImages.value.length)
    if (refusal) {
      notifyFromText(uploadRefusalText(refusal))
      return
    }
    uploading.value = true
    try {
      await uploadPicture(file, id, opening)
    } finally {
      uploading.value = false
    }
  }

  function deleteImage(index: number): void {
    const id = activeProfileId.value
    const path = galleryImages.value[index]
    if (id === null || path === undefined) {
      notifyFromText('Cannot delete image')
      return
    }
    const at = opening
    confirm({
      title: translateOr('chat.common.confirmTitle', 'Confirm'),
      message: translateOr('chat.common.deleteImage', 'Are you sure you want to delete this image?'),
      onConfirm: async () => {
        try {
          const gallery = await services.getGallery(id)
          const entry = gallery.find((photo) => photo?.image_path === path)
          if (!entry || entry.id === undefined) {
            notifyFromText('Could not find image in gallery')
            return
          }
          await services.deleteGalleryImage(entry.id)
          if (isOpen(id, at)) galleryImages.value = Object.freeze(galleryImages.value.filter((p) => p !== path))
          notifyFromText('Image deleted successfully!')
        } catch (error) {
          notifyFromText(withReason('Error deleting image: ', error))
        }
      },
    })
  }

  function setAsProfileImage(index: number): void {
    const row = activeProfile.value
    const path = galleryImages.value[index]
    if (!row || path === undefined) return
    confirm({
      title: translateOr('chat.common.confirmTitle', 'Confirm'),
      message: translateOr('chat.common.setProfileImage', 'Set this image as your profile picture?'),
      onConfirm: async () => {
        const address = getImageUrl(path)
        const previous = userProfiles.value.find((r) => r.id === row.id)?.image ?? row.image
        // Shown at once; put back if the service refuses it.
        replaceRow(row.id, (r) => ({ ...r, image: address }))
        try {
          await services.updateVipProfile(row.id, { logo: address })
          notifyFromText('Profile picture updated successfully!')
        } catch (error) {
          replaceRow(row.id, (r) => (r.image === address ? { ...r, image: previous } : r))
          notifyFromText(withReason('Failed to update profile picture: ', error))
        }
      },
    })
  }

  async function handleProfilePasswordChange(): Promise<void> {
    if (changingPassword.value) return
    const id = activeProfileId.value
    const refusal = namePasswordRefusal(passwordForm, id !== null && !!activeProfile.value)
    if (refusal) {
      notifyFromText(refusal)
      return
    }
    changingPassword.value = true
    try {
      await services.customerChangePassword(id as Id, passwordForm.current, passwordForm.new)
      notifyFromText(translateOr('chat.support.changePassword.successAlert', 'Password changed successfully!'))
      Object.assign(passwordForm, { current: '', new: '', confirm: '' })
      if (activeProfileId.value === id) profilePage.value = 'landing'
    } catch (error) {
      notifyFromText(namePasswordFailureText(failureOf(error)))
    } finally {
      changingPassword.value = false
    }
  }

  return {
    profilePage,
    userProfiles,
    loadingUserProfiles,
    activeProfileId,
    activeProfile,
    profileForm,
    galleryImages,
    selectedImageIndex,
    passwordForm,
    uploading,
    saving,
    changingPassword,
    fetchUserProfiles,
    showList,
    selectProfile,
    backToProfilesList,
    handleProfileUpdate,
    handleImageUpload,
    deleteImage,
    setAsProfileImage,
    handleProfilePasswordChange,
    /** Sign-out: the names, the open one and its gallery are forgotten. */
    forget(): void {
      loads += 1
      opening += 1
      userProfiles.value = []
      loadingUserProfiles.value = false
      activeProfileId.value = null
      galleryImages.value = []
      selectedImageIndex.value = null
      profilePage.value = 'profiles-list'
      Object.assign(passwordForm, { current: '', new: '', confirm: '' })
    },
  }
}

export type RegisteredNames = ReturnType<typeof createRegisteredNames>
