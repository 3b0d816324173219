// The general tab: the room's facts and account limits. The launcher reads them off the room record the root
// panel hands in; the room window asks the service for its room each time the dialog opens and keeps what it
// had when that request fails.
import { computed, reactive, ref } from 'vue'
import type { PanelHost } from '../host'
import { DEFAULT_ACCOUNT_LIMITS, launcherExpiryDisplay, limitsFromRoom, roomExpiry, type AccountLimits } from '../rules/general'
import { createLatest } from '../rules/latest'

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value)
const text = (value: unknown) => (typeof value === 'string' ? value : '')

export function createGeneralTab(host: PanelHost) {
  const accountLimits = ref<AccountLimits>({ ...DEFAULT_ACCOUNT_LIMITS })
  /** The room window's facts from its last room answer. */
  const facts = reactive({ loaded: false, name: '', owner: '', capacity: 0, expiry: null as unknown })
  const latest = createLatest()

  /** The room window's refresh, started without waiting each time its dialog opens. */
  function refreshRoomFacts(): void {
    const id = host.roomId()
    if (id === null) return
    const ticket = latest.next()
    host.services
      .getRoomById(id)
      .then(({ data }) => {
        if (!latest.isLatest(ticket) || !isObject(data)) return
        Object.assign(facts, {
          loaded: true,
          name: text(data.name),
          owner: text(data.owner) || 'N/A',
          capacity: Number(data.capacity) || 100,
          expiry: data.expiryDate ?? null,
        })
        accountLimits.value = limitsFromRoom(data)
      })
      .catch(() => {
        // The tab keeps what it showed.
      })
  }

  const launcherRoom = computed(() => host.launcherRoom())
  const store = host.room?.store

  const roomName = computed(() => {
    if (!store) return text(launcherRoom.value?.name)
    const title = store.design?.title
    return (typeof title === 'string' && title) || facts.name || text(store.room?.name)
  })
  const roomOwner = computed(() => {
    if (!store) return text(launcherRoom.value?.owner) || 'N/A'
    return facts.loaded ? facts.owner : '—'
  })
  const roomCapacity = computed(() => {
    if (!store) return Number(launcherRoom.value?.capacity) || 100
    return facts.loaded ? facts.capacity : '—'
  })
  const usersOnline = computed(() => (store ? store.userCount : Number(launcherRoom.value?.onlineUsers) || 0))
  const roomExpiryDisplay = computed(() => launcherExpiryDisplay(launcherRoom.value))
  /** The room window's expiry text. */
  const roomExpiryText = computed(() => {
    if (!facts.loaded) return '—'
    const expiry = roomExpiry(facts.expiry, host.now())
    if (expiry.kind === 'none') return host.t('chat.room.toast.notSet')
    if (expiry.kind === 'expired') return host.t('chat.room.banExpiry.expired')
    return host.t('chat.room.userInfo.daysRemaining', { n: expiry.days }, expiry.days)
  })

  return {
    accountLimits,
    refreshRoomFacts,
    roomName,
    roomOwner,
    roomCapacity,
    usersOnline,
    roomExpiryDisplay,
    roomExpiry: roomExpiryText,
  }
}

export type GeneralTab = ReturnType<typeof createGeneralTab>
