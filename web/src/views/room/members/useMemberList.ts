// The member list's bindings: the ordered rows, the selection that staff tools act on, and the member menu
// with its items (whose actions are in userMenuActions.ts).
import { computed, ref, shallowRef } from 'vue'
import type { RoomUser } from '@/realtime'
import { accountRank } from '../accountRank'
import { createKeyedLookup } from '../keyedLookup'
import { CONTEXT_MENU_CLASS, isInside, SENDER_NAME_ATTRIBUTE } from '../shell/popups'
import type { MemberListDeps } from './memberListTypes'
import { createMemberRowBuilder, type MemberRow } from './memberRows'
import { profileImageFor, SLOT_TITLE_KEYS, type SlotTitleKey } from './memberPictures'
import { createUserMenuActions } from './userMenuActions'
import { canSendPoints, canShowAdminMenu, mayOpenUserMenu, userMenuItems, userMenuPlacement } from './userMenuRules'

export const ADMIN_SUBMENU_CLOSE_MS = 220

export function createMemberList(deps: MemberListDeps) {
  const { store, features } = deps
  const build = createMemberRowBuilder()

  const liveUsers = computed(() =>
    build({
      users: store.users,
      ownId: store.you?.clientId ?? null,
      speakerIds: store.micSpeakerIds,
      queueIds: store.micQueueIds,
      mutedIds: store.mutedClientIds,
      publishers: store.webcamPublishers,
      typingIds: store.typingClientIds,
    }),
  )
  const memberNamed = createKeyedLookup(
    () => store.users,
    (user: RoomUser) => user.username,
  )
  const rowsById = computed(() => new Map(liveUsers.value.map((row) => [row.id, row])))
  // Looked up once per language rather than by every row that shows a slot.
  const slotTitles = computed(
    () => Object.fromEntries(SLOT_TITLE_KEYS.map((key) => [key, deps.t(`chat.room.userItem.${key}`)])) as Record<SlotTitleKey, string>,
  )

  // The selection is kept by its last row: a member who leaves stays selected until the selection changes.
  const selectedRow = shallowRef<MemberRow | null>(null)
  const selectedUser = computed(() => (selectedRow.value ? (rowsById.value.get(selectedRow.value.id) ?? selectedRow.value) : null))
  const selectedId = computed(() => selectedRow.value?.id ?? null)
  const ownRank = computed(() => accountRank(deps.currentUser.value.accountType))
  const ownMutes = computed(() => ({ private: store.you?.mutes?.private === true }))

  // --- the member menu ---------------------------------------------------------------------------------
  const showUserMenu = ref(false)
  const userMenuStyle = ref<Record<string, string>>({})
  const userMenuOpensUpward = ref(false)
  const showAdminSubmenu = ref(false)
  /** The chat line the menu was opened from (its message mode), or null for a menu opened on a row. */
  const messageTarget = shallowRef<unknown>(null)
  let adminCloseTimer: ReturnType<typeof setTimeout> | null = null

  const menuTarget = computed(() => (showUserMenu.value ? selectedUser.value : null))
  const menuTargetName = computed(() => menuTarget.value?.name ?? '')
  const isMenuTargetSelf = computed(() => menuTarget.value?.isCurrent === true)
  const isMenuTargetVip = computed(() => (menuTarget.value?.vipId ?? null) !== null)
  const isMenuTargetBroadcasting = computed(() => menuTarget.value?.broadcastingWebcam === true)
  const isMenuTargetIgnored = computed(() => !!menuTarget.value && store.ignoredClientIds.has(menuTarget.value.id))
  const canSendPointsFromMenu = computed(() => !!menuTarget.value && canSendPoints(menuTarget.value, deps.isCurrentUserVip.value))
  const canShowAdminMenuNow = computed(() => canShowAdminMenu(ownRank.value))
  const menuItems = computed(() =>
    menuTarget.value
      ? userMenuItems(menuTarget.value, {
          ownRank: ownRank.value,
          isCurrentUserVip: deps.isCurrentUserVip.value,
          features: {
            privateChat: !!features.chat,
            sendPoints: !!features.points,
            voiceCall: !!features.calls,
            viewWebcam: !!features.webcams,
            viewProfile: !!features.profiles,
            mention: !!features.composer,
            adminMenu: !!features.moderation?.AdminSubmenu,
          },
        })
      : [],
  )

  const cancelCloseAdminSubmenu = () => {
    if (adminCloseTimer !== null) clearTimeout(adminCloseTimer)
    adminCloseTimer = null
  }
  const openAdminSubmenu = () => {
    cancelCloseAdminSubmenu()
    showAdminSubmenu.value = true
  }
  const scheduleCloseAdminSubmenu = () => {
    cancelCloseAdminSubmenu()
    adminCloseTimer = setTimeout(() => {
      adminCloseTimer = null
      showAdminSubmenu.value = false
    }, ADMIN_SUBMENU_CLOSE_MS)
  }

  function closeUserMenu(): void {
    showUserMenu.value = false
    showAdminSubmenu.value = false
    messageTarget.value = null
    cancelCloseAdminSubmenu()
  }

  deps.popups.register({
    close: closeUserMenu,
    closesOnClick: (target) =>
      showUserMenu.value && !isInside(target, `.${CONTEXT_MENU_CLASS}`) && !isInside(target, `[${SENDER_NAME_ATTRIBUTE}]`),
  })

  // --- rows ----------------------------------------------------------------------------------------------
  function handleUserClick(event: Event, row: MemberRow): void {
    event.stopPropagation()
    deps.popups.closeAll()
    selectedRow.value = selectedId.value === row.id ? null : row
  }

  function openMenuAt(event: MouseEvent, row: MemberRow): void {
    deps.popups.closeAll()
    const placement = userMenuPlacement(event.clientX, event.clientY, window.innerHeight)
    userMenuStyle.value = placement.style
    userMenuOpensUpward.value = placement.opensUpward
    selectedRow.value = row
    showUserMenu.value = true
  }

  function handleUserRightClick(event: MouseEvent, row: MemberRow): void {
    event.preventDefault()
    if (mayOpenUserMenu(row, ownRank.value)) openMenuAt(event, row)
  }

  /**
   * Opens the member menu for a member from one of its chat lines, with the chat's own items for that line
   * appended. False when the member is not in the room.
   */
  function openUserMenuForMessage(event: MouseEvent, memberClientId: string, target: unknown): boolean {
    const row = rowsById.value.get(memberClientId)
    if (!row) return false
    openMenuAt(event, row)
    messageTarget.value = target
    return true
  }

  function handleUserDoubleClick(row: MemberRow): void {
    if (row.isCurrent || !features.chat) return
    actions.openPrivateChat(row)
  }

  const actions = createUserMenuActions({ ...deps, ownMutes, menuTarget, closeUserMenu })

  return {
    liveUsers,
    slotTitles,
    selectedUser,
    selectedId,
    clearSelection: () => {
      selectedRow.value = null
    },
    ignoredClientIds: computed(() => store.ignoredClientIds),
    getUserProfileImage: (name: string) => profileImageFor(memberNamed(name)),
    handleUserClick,
    handleUserRightClick,
    handleUserDoubleClick,
    openUserMenuForMessage,
    messageTarget,
    showUserMenu,
    userMenuStyle,
    userMenuOpensUpward,
    menuTarget,
    menuItems,
    menuTargetName,
    isMenuTargetSelf,
    isMenuTargetVip,
    isMenuTargetBroadcasting,
    isMenuTargetIgnored,
    canSendPointsFromMenu,
    canShowAdminMenu: canShowAdminMenuNow,
    showAdminSubmenu,
    openAdminSubmenu,
    cancelCloseAdminSubmenu,
    scheduleCloseAdminSubmenu,
    closeUserMenu,
    openPrivateChatFromMenu: actions.openPrivateChatFromMenu,
    openSendPointsFromMenu: actions.openSendPointsFromMenu,
    callMenuTarget: actions.callMenuTarget,
    /** Places a call to the selected member, as the staff tool bar's call button does. */
    initiateCallToUser: () => actions.callMember(selectedUser.value),
    openWebcamViewerFromMenu: actions.openWebcamViewerFromMenu,
    openUserProfileFromMenu: actions.openUserProfileFromMenu,
    mentionMenuTarget: actions.mentionMenuTarget,
    toggleIgnoreMenuTarget: actions.toggleIgnoreMenuTarget,
    dispose: cancelCloseAdminSubmenu,
  }
}

export type MemberList = ReturnType<typeof createMemberList>
