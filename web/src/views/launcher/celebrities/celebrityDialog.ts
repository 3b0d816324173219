// The launcher's copy of the registered-name profile dialog: opened from a card, it shows the card's record at
// once and the service's copy when it arrives, counts the view for this device (not for the customer's own
// names), lists the name's best supporters, and takes this device's like. Views and likes go to the service
// only, never over the socket. Each opening replaces the last, and answers of an earlier one are dropped.
import { reactive, shallowRef } from 'vue'
import { isolate } from '@/shell/bidi'
import { getTopGifters, type ProfileTab, type TopGifter, type VipProfile } from '@/views/room/profiles/vipProfileView'
import { notifyFromText } from '../shared/notifyFromText'
import { translateOr } from '../shared/translateOr'
import { storedCustomerId } from '../support/wallet/pointsHistory'
import type { CelebrityList } from './celebrityList'
import type { CelebrityEntry } from './celebrityRules'
import type { CelebrityServices } from './celebrityServices'

type Id = string | number

/** A like keeps its button busy at least this long, and until its requests have settled. */
export const LIKE_PENDING_MS = 1500

export interface CelebrityDialogDeps {
  services: CelebrityServices
  list: Pick<CelebrityList, 'find' | 'setLikes'>
  wait?: (ms: number) => Promise<void>
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
const present = (value: unknown): value is Id => (typeof value === 'string' && value !== '') || typeof value === 'number'
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms))

/** The signed-in customer owns the name. */
function isOwnProfile(profile: VipProfile | null | undefined): boolean {
  const customerId = storedCustomerId()
  return !!customerId && present(profile?.user_id) && String(profile.user_id) === customerId
}

export function createCelebrityDialog({ services, list, wait = sleep }: CelebrityDialogDeps) {
  const celebrityProfileModal = reactive({
    show: false,
    loading: false,
    activeTab: 'profile' as ProfileTab,
    profile: null as VipProfile | null,
    hasLiked: false,
    likePending: false,
    topGifters: [] as TopGifter[],
  })
  const selectedCelebrity = shallowRef<CelebrityEntry | null>(null)
  /** The names this device is known to have liked, for the page's lifetime. */
  const userLikedProfiles = reactive(new Set<string>())

  let generation = 0
  const isCurrent = (opened: number) => opened === generation && celebrityProfileModal.show

  async function countView(opened: number, id: Id): Promise<void> {
    const device = await services.fingerprint().catch(() => null)
    if (!device || !isCurrent(opened)) return
    services.addDeviceView(id, device).catch(() => undefined)
    try {
      const state = await services.checkDeviceLike(id, device)
      if (state?.hasLiked === true) userLikedProfiles.add(String(id))
    } catch {
      // Unknown: the like button tells when pressed.
    }
  }

  async function loadSupporters(opened: number, profile: VipProfile): Promise<void> {
    if (!present(profile.user_id)) return
    try {
      const history = await services.getTransactionHistory(profile.user_id)
      if (isCurrent(opened)) celebrityProfileModal.topGifters = getTopGifters(history, profile.vip_name)
    } catch {
      // No supporters are shown.
    }
  }

  async function openCelebrityProfileModal(id: Id): Promise<void> {
    const opened = ++generation
    const entry = list.find(id)
    selectedCelebrity.value = entry
    Object.assign(celebrityProfileModal, {
      show: true,
      activeTab: 'profile',
      hasLiked: false,
      likePending: false,
      topGifters: [],
      profile: entry ? { ...entry.source } : null,
      loading: !entry,
    })
    let profile: VipProfile | null
    try {
      const answer = await services.getVipProfileById(id)
      profile = isObject(answer) ? answer : null
    } catch {
      profile = null
    }
    if (!isCurrent(opened)) return
    celebrityProfileModal.profile = profile
    celebrityProfileModal.loading = false
    if (!profile) return
    if (!isOwnProfile(profile)) void countView(opened, profile.id ?? id)
    await loadSupporters(opened, profile)
  }

  function closeCelebrityProfileModal(): void {
    generation += 1
    celebrityProfileModal.show = false
    celebrityProfileModal.profile = null
  }

  /** This device's like of a name, told as a notice; it never rejects. */
  async function likeCelebrity(id: Id, name: string): Promise<void> {
    try {
      const profile = await services.getVipProfileById(id)
      if (isOwnProfile(profile)) {
        notifyFromText('You cannot like your own profile.')
        return
      }
      const device = await services.fingerprint()
      if (!device) {
        notifyFromText('Device identification failed. Try again.')
        return
      }
      const state = await services.checkDeviceLike(id, device)
      if (state?.hasLiked === true) {
        notifyFromText('You have already liked this profile.')
        return
      }
      const answer = await services.addDeviceLike(id, device)
      if (answer?.newLike === true) {
        list.setLikes(id, (likes) => likes + 1)
        userLikedProfiles.add(String(id))
        notifyFromText(translateOr('chat.alerts.youLikedProfile', "You've liked {name}'s profile!", { name: isolate(name) }))
      } else if (typeof answer?.currentLikes === 'number') {
        const likes = answer.currentLikes
        list.setLikes(id, () => likes)
        userLikedProfiles.add(String(id))
      }
    } catch {
      notifyFromText('Error liking profile. Please try again.')
    }
  }

  async function toggleCelebrityProfileLike(): Promise<void> {
    const m = celebrityProfileModal
    if (!m.profile || m.hasLiked || m.likePending) return
    const opened = generation
    const id = m.profile.id
    const name = typeof m.profile.vip_name === 'string' ? m.profile.vip_name : ''
    m.likePending = true
    try {
      await Promise.all([likeCelebrity(id, name), wait(LIKE_PENDING_MS)])
    } finally {
      if (isCurrent(opened)) {
        m.likePending = false
        if (userLikedProfiles.has(String(id))) m.hasLiked = true
        const entry = list.find(id)
        if (entry && m.profile) m.profile = { ...m.profile, likes: entry.stats.likes }
      }
    }
  }

  return {
    celebrityProfileModal,
    selectedCelebrity,
    userLikedProfiles,
    viewCelebrity: openCelebrityProfileModal,
    openCelebrityProfileModal,
    closeCelebrityProfileModal,
    toggleCelebrityProfileLike,
    likeCelebrity,
  }
}

export type CelebrityDialog = ReturnType<typeof createCelebrityDialog>
