// The room window's VIP profile dialog: opening another member's profile (with the view announced to the
// member and counted for this device) or one's own, loading the profile and its supporters, the like, and
// closing. There is one dialog per window: each opening replaces the last, and the answers of an earlier
// opening that arrive later are dropped. Editing one's own profile is useOwnProfile's.
import { reactive } from 'vue'
import type { RoomSession } from '@/realtime'
import { emptyInfoEdit, infoEditOf, type InfoEdit } from './profileRules'
import { getTopGifters, type ProfileTab, type TopGifter, type VipProfile } from './vipProfileView'

type Id = string | number
type Answer = Promise<{ data?: unknown }>

/** The REST calls the dialog makes (VipProfileService and PointsService in the room window). */
export interface ProfileLoads {
  getVipProfileById(id: Id): Answer
  getTransactionHistory(userId: Id): Answer
  addDeviceView(id: Id, fingerprint: string, viewerVipId: Id | null): Promise<unknown>
  checkDeviceLike(id: Id, fingerprint: string): Answer
  addDeviceLike(id: Id, fingerprint: string, viewerVipId: Id | null): Answer
}

export interface ProfileTarget {
  /** The member's client id. */
  id: string
  name: string
  vipId: Id | null
}

export interface ProfileDialogDeps {
  store: Pick<RoomSession, 'you' | 'notifyProfileView' | 'notifyProfileLike'>
  services: ProfileLoads
  /** The user's own name, shown while the own profile loads. */
  myName(): string
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

const present = (value: unknown): value is Id => (typeof value === 'string' && value !== '') || typeof value === 'number'

export function createProfileDialog(deps: ProfileDialogDeps) {
  const { store, services } = deps

  const closedState = () => ({
    show: false,
    loading: false,
    activeTab: 'profile' as ProfileTab,
    profile: null as VipProfile | null,
    targetName: '',
    targetClientId: '',
    hasLiked: false,
    likePending: false,
    isSelf: false,
    isOwnProfile: false,
    infoEdit: emptyInfoEdit() as InfoEdit,
    infoSaving: false,
    infoError: '',
    security: { code: '', next: '', confirm: '' },
    securitySaving: false,
    securityError: '',
    uploadingPhoto: false,
    photoActionPending: 0,
    topGifters: [] as TopGifter[],
  })
  const userProfileModal = reactive(closedState())

  // Each opening and each closing starts a new generation; an answer of an older one changes nothing.
  let generation = 0
  const isCurrent = (opened: number) => opened === generation && userProfileModal.show

  const ownVipId = (): Id | null => {
    const id = store.you?.vip?.id
    return present(id) ? id : null
  }
  const fingerprint = (): string | null => {
    const value = store.you?.fingerprint
    return typeof value === 'string' && value !== '' ? value : null
  }

  function reset(targetName: string, targetClientId: string, own: boolean): number {
    generation += 1
    Object.assign(userProfileModal, closedState(), { show: true, loading: true, targetName, targetClientId, isSelf: own, isOwnProfile: own })
    return generation
  }

  async function loadSupporters(opened: number, profile: VipProfile): Promise<void> {
    if (!present(profile.user_id) || !profile.vip_name) return
    try {
      const answer = await services.getTransactionHistory(profile.user_id)
      if (isCurrent(opened)) userProfileModal.topGifters = getTopGifters(answer?.data, profile.vip_name)
    } catch {
      // No supporters are shown.
    }
  }

  /** Loads the profile; the hero shows as soon as it is there, the supporters follow. */
  async function load(opened: number, vipId: Id, onLoaded?: (profile: VipProfile) => void): Promise<void> {
    let profile: VipProfile | null
    try {
      const answer = await services.getVipProfileById(vipId)
      profile = isObject(answer?.data) ? (answer.data as VipProfile) : null
    } catch {
      profile = null
    }
    if (!isCurrent(opened)) return
    userProfileModal.profile = profile
    userProfileModal.loading = false
    if (!profile) return
    onLoaded?.(profile)
    await loadSupporters(opened, profile)
  }

  /** Another member's profile (or the user's own, read-only, when opened from the member list). */
  function openProfile(target: ProfileTarget): void {
    const vipId = target.vipId
    if (!present(vipId)) return
    const own = ownVipId()
    const isSelf = own !== null && String(own) === String(vipId)
    const opened = reset(target.name, target.id, false)
    userProfileModal.isSelf = isSelf
    if (!isSelf) {
      store.notifyProfileView(target.id)
      const device = fingerprint()
      if (device) {
        services.addDeviceView(vipId, device, own).catch(() => undefined)
        services
          .checkDeviceLike(vipId, device)
          .then((answer) => {
            if (isCurrent(opened) && isObject(answer?.data)) userProfileModal.hasLiked = answer.data.hasLiked === true
          })
          .catch(() => undefined)
      }
    }
    void load(opened, vipId)
  }

  /** The user's own profile, editable; no view is recorded. */
  function openMyProfile(): void {
    const own = ownVipId()
    if (own === null) return
    const opened = reset(deps.myName(), '', true)
    void load(opened, own, (profile) => {
      userProfileModal.infoEdit = infoEditOf(profile)
    })
  }

  function closeUserProfileModal(): void {
    generation += 1
    userProfileModal.show = false
    userProfileModal.profile = null
    userProfileModal.isOwnProfile = false
    userProfileModal.targetClientId = ''
  }

  async function toggleProfileLike(): Promise<void> {
    const m = userProfileModal
    const device = fingerprint()
    if (!m.profile || m.isSelf || m.hasLiked || m.likePending || !device) return
    const opened = generation
    const profile = m.profile
    const targetClientId = m.targetClientId
    m.likePending = true
    try {
      const answer = await services.addDeviceLike(profile.id, device, ownVipId())
      if (!isCurrent(opened)) return
      const data = isObject(answer?.data) ? answer.data : {}
      if (data.newLike === true) {
        if (typeof data.currentLikes === 'number') profile.likes = data.currentLikes
        if (targetClientId) {
          try {
            store.notifyProfileLike(targetClientId)
          } catch {
            // The like is counted; only the member's notice is lost.
          }
        }
      }
      m.hasLiked = true
    } catch {
      // A failed like changes nothing.
    } finally {
      if (opened === generation) m.likePending = false
    }
  }

  return {
    userProfileModal,
    openProfile,
    openMyProfile,
    closeUserProfileModal,
    toggleProfileLike,
    /** The generation of the opening now shown, for answers that must not outlive it. */
    currentOpening: () => generation,
    isCurrent,
  }
}

export type ProfileDialog = ReturnType<typeof createProfileDialog>
