// Moderation in one room page: the gates, the tool bar and submenu operations, the dialogs, the user
// information, the join-request card, the password change and the administration dialog, over what the page
// hands in (`ModerationDeps`), so the same rules run in the room page and in unit tests.
import { computed, ref, watch, type Ref } from 'vue'
import { formatAccountType, type RoomSession, type SocketLike } from '@/realtime'
import { accountRank } from '../accountRank'
import type { MemberRow } from '../members/memberRows'
import type { RoomFeatures } from '../roomFeatures'
import type { Popups } from '../shell/popups'
import type { NoticeValues } from '../chat/notices'
import { canChangeOwnPassword, type CurrentUser } from '../shell/currentUser'
import { createAckRunner, type Notifier } from './ackRunner'
import { createChangePassword, type PasswordServices } from './changePassword'
import { createGateRequests } from './gateRequests'
import { adminSubmenuItems, menuGates, toolBar, type MenuTarget } from './gates'
import { listenToModerationEvents } from './moderationEvents'
import type { Translate } from './muteTexts'
import { createStaffActions, type ActionStore } from './staffActions'
import { createStaffDialogs, type DialogStore } from './staffDialogs'
import { createUserInfoDialog } from './userInfoDialog'

/** What moderation reads of the room session store, and the actions it sends through. */
export type ModerationStore = ActionStore &
  DialogStore &
  Pick<RoomSession, 'state' | 'you' | 'room' | 'voice' | 'micSpeakerIds' | 'micQueueIds' | 'approveJoinRequest' | 'rejectJoinRequest'>

export interface ModerationDeps {
  store: ModerationStore
  socket: SocketLike
  currentUser: Ref<CurrentUser>
  selectedUser: Ref<MemberRow | null>
  clearSelection(): void
  features: RoomFeatures
  popups: Popups
  playMention(): void
  addNotice(type: string, values: NoticeValues): void
  notify: Notifier
  t: Translate
  countryName(code: string): string
  passwords: PasswordServices
  now?(): number
}

export function createRoomModeration(deps: ModerationDeps) {
  const { store, features, notify, t } = deps
  const viewer = () => deps.currentUser.value
  const ownRank = computed(() => accountRank(viewer().accountType))

  const acks = createAckRunner(() => store.state === 'in-room')
  watch(
    () => store.state,
    (state) => {
      if (state !== 'in-room') acks.forget()
    },
    // Every departure counts, even one the room returns from within the same task.
    { flush: 'sync' },
  )

  const dialogs = createStaffDialogs({
    store,
    acks,
    viewer,
    notify,
    t,
    showPublicTab: () => features.chat?.showPublicTab(),
  })
  const userInfo = createUserInfoDialog({ t, popups: deps.popups, countryName: deps.countryName, now: deps.now })

  // The administration dialog is a frame here; its body is the room management panel, when the room has it.
  const showAdminSettings = ref(false)
  function openAdminDialog(): void {
    showAdminSettings.value = true
    features.adminPanel?.open()
  }

  const actions = createStaffActions({
    store,
    acks,
    dialogs,
    viewer,
    selected: () => deps.selectedUser.value,
    clearSelection: deps.clearSelection,
    openAdminDialog,
    openUserInfo: userInfo.open,
    typeName: formatAccountType,
    notify,
    t,
  })

  const gate = createGateRequests({ store, ownRank: () => ownRank.value })
  const password = createChangePassword({
    services: deps.passwords,
    roomId: () => {
      const id = Number(store.room?.id)
      return Number.isFinite(id) ? id : null
    },
    username: () => viewer().name,
    isOwner: () => viewer().isRoomOwner,
    canChange: () => canChangeOwnPassword(viewer()),
    notify,
    t,
  })

  listenToModerationEvents({
    socket: deps.socket,
    t,
    addNotice: deps.addNotice,
    gate,
    showReceivedWarning: dialogs.showReceivedWarning,
    playMention: deps.playMention,
  })

  const gatesFor = (target: MenuTarget) =>
    menuGates(viewer(), target, {
      speakerIds: store.micSpeakerIds,
      queueIds: store.micQueueIds,
      ownId: store.you?.clientId ?? null,
      maxDuplex: store.voice?.maxDuplexSpeakers,
    })

  return {
    t,
    countryName: deps.countryName,
    viewer,
    gatesFor,
    submenuItemsFor: (target: MenuTarget) => adminSubmenuItems(gatesFor(target)),
    tools: computed(() => toolBar(viewer(), deps.selectedUser.value, formatAccountType)),
    isPending: acks.isPending,
    showAdminSettings,
    closeAdminSettings: () => {
      showAdminSettings.value = false
    },
    ...dialogs,
    ...actions,
    userInfo,
    ...gate,
    ...password,
    canChangeMyPassword: () => canChangeOwnPassword(viewer()),
  }
}

export type RoomModeration = ReturnType<typeof createRoomModeration>
