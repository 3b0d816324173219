// The chat's menus: likes on public lines (the like menu opened from a sender's name, or the member menu in
// its message mode when the sender is present and the member menu offers one), the list of who liked an own
// line, and the message-area menu (clear the text for me or for everyone, pause and resume it).
import { computed, reactive, ref } from 'vue'
import type { RoomSession, RoomUser } from '@/realtime'
import { userMenuPlacement } from '../members/userMenuRules'
import { CONTEXT_MENU_CLASS, SENDER_NAME_ATTRIBUTE, isInside, type Popups } from '../shell/popups'
import type { ChatEntry } from './chatEntries'
import type { ChatUser, MessageTarget } from './chatTypes'
import type { Conversations } from './conversations'

export const CHAT_MENU_CLASS = 'chat-menu'

export interface MessageMenusDeps {
  store: Pick<RoomSession, 'you' | 'messageLikes' | 'toggleMessageLike'>
  conversations: Pick<Conversations, 'clearPublic' | 'isTextPaused' | 'toggleTextPause'>
  currentUser(): Pick<ChatUser, 'permissions'>
  popups: Popups
  /** A present member by name. */
  memberNamed(name: string): RoomUser | undefined
  /**
   * The member menu's message mode: opens the member menu for a present member; true when it did. Null until
   * the member menu offers a message mode: the chat's own like menu serves instead.
   */
  memberMenuForMessage?(): ((event: MouseEvent, memberClientId: string, target: MessageTarget) => boolean) | null
  /** The clear-chat action of moderation; null until moderation is in the room. */
  moderationClear?(): (() => void) | null
}

export function createMessageMenus(deps: MessageMenusDeps) {
  const { store, conversations } = deps
  const ownId = () => store.you?.clientId ?? null

  // --- likes ----------------------------------------------------------------------------------------
  const likeCountFor = (id: string | number) => store.messageLikes.get(String(id))?.count ?? 0
  const hasMyLike = (id: string | number) =>
    !!ownId() && (store.messageLikes.get(String(id))?.likers ?? []).some((l) => l?.clientId === ownId())

  const showMessageLikeMenu = ref(false)
  const messageLikeMenuTarget = ref<MessageTarget | null>(null)
  const messageLikeMenuStyle = ref<Record<string, string>>({})
  const messageLikeMenuUpward = ref(false)

  // The member menu's message mode: which line it was opened from.
  const messageMenuMode = ref(false)
  const selectedMessageId = ref<string | null>(null)
  const selectedMessageIsOwn = ref(false)

  const viewLikedModal = reactive({ show: false, messageId: '', sender: '' })
  const viewLikedList = computed(() => (viewLikedModal.show ? (store.messageLikes.get(viewLikedModal.messageId)?.likers ?? []) : []))

  const closeLikeMenu = () => {
    showMessageLikeMenu.value = false
  }
  const clearMessageMode = () => {
    messageMenuMode.value = false
    selectedMessageId.value = null
    selectedMessageIsOwn.value = false
  }

  /** A click on a sender's name (public lines only). */
  function openMessageLikeMenu(event: MouseEvent, entry: ChatEntry): void {
    if (entry.isSystemNotification || entry._optimistic) return
    const target: MessageTarget = { messageId: String(entry.id), sender: entry.sender ?? '', isOwn: entry.isOwn }
    deps.popups.closeAll()
    const member = deps.memberNamed(target.sender)
    const openMemberMenu = deps.memberMenuForMessage?.() ?? null
    if (member && openMemberMenu?.(event, member.clientId, target)) {
      messageMenuMode.value = true
      selectedMessageId.value = target.messageId
      selectedMessageIsOwn.value = target.isOwn
      return
    }
    const placement = userMenuPlacement(event.clientX, event.clientY, window.innerHeight)
    messageLikeMenuStyle.value = placement.style
    messageLikeMenuUpward.value = placement.opensUpward
    messageLikeMenuTarget.value = target
    showMessageLikeMenu.value = true
  }

  function openViewLiked(messageId: string, sender: string): void {
    viewLikedModal.messageId = messageId
    viewLikedModal.sender = sender
    viewLikedModal.show = true
  }
  const closeViewLikedModal = () => {
    viewLikedModal.show = false
  }

  function toggleMessageLikeFromMenu(): void {
    const target = messageLikeMenuTarget.value
    closeLikeMenu()
    if (target && !target.isOwn) store.toggleMessageLike(target.messageId)
  }
  function openViewLikedFromMenu(): void {
    const target = messageLikeMenuTarget.value
    closeLikeMenu()
    if (target) openViewLiked(target.messageId, target.sender)
  }
  /** The line the member menu was opened from: the menu's own record of it, else the chat's. */
  const modeTarget = (given?: MessageTarget | null): MessageTarget | null =>
    given ?? (selectedMessageId.value ? { messageId: selectedMessageId.value, sender: '', isOwn: selectedMessageIsOwn.value } : null)

  function toggleMessageLikeFromMenuMode(given?: MessageTarget | null): void {
    const target = modeTarget(given)
    deps.popups.closeAll()
    if (target && !target.isOwn) store.toggleMessageLike(target.messageId)
  }
  function openViewLikedFromMenuMode(given?: MessageTarget | null): void {
    const target = modeTarget(given)
    deps.popups.closeAll()
    if (target) openViewLiked(target.messageId, target.sender)
  }

  // --- the message-area menu ------------------------------------------------------------------------
  const showMessageAreaMenu = ref(false)
  const messageAreaMenuStyle = ref<Record<string, string>>({})
  const canClearForEveryone = computed(
    () => !!deps.moderationClear?.() && deps.currentUser().permissions.clearText === true,
  )

  function openMessageAreaMenu(event: MouseEvent): void {
    event.preventDefault()
    deps.popups.closeAll()
    messageAreaMenuStyle.value = userMenuPlacement(event.clientX, event.clientY, window.innerHeight).style
    showMessageAreaMenu.value = true
  }
  const closeMessageAreaMenu = () => {
    showMessageAreaMenu.value = false
  }

  function clearMessagesOnlyMe(): void {
    closeMessageAreaMenu()
    conversations.clearPublic()
  }
  function clearMessagesForEveryoneFromMenu(): void {
    closeMessageAreaMenu()
    if (canClearForEveryone.value) deps.moderationClear?.()?.()
  }
  function toggleTextPauseFromMenu(): void {
    closeMessageAreaMenu()
    conversations.toggleTextPause()
  }

  // --- popups of the page ---------------------------------------------------------------------------
  const unregister = [
    deps.popups.register({
      close: closeLikeMenu,
      closesOnClick: (el) =>
        showMessageLikeMenu.value && !isInside(el, `.${CHAT_MENU_CLASS}`) && !isInside(el, `[${SENDER_NAME_ATTRIBUTE}]`),
    }),
    deps.popups.register({
      close: closeMessageAreaMenu,
      closesOnClick: (el) => showMessageAreaMenu.value && !isInside(el, `.${CHAT_MENU_CLASS}`),
    }),
    deps.popups.register({
      close: clearMessageMode,
      closesOnClick: (el) =>
        messageMenuMode.value && !isInside(el, `.${CONTEXT_MENU_CLASS}`) && !isInside(el, `[${SENDER_NAME_ATTRIBUTE}]`),
    }),
  ]

  function dispose(): void {
    for (const stop of unregister) stop()
  }

  return {
    likeCountFor,
    hasMyLike,
    showMessageLikeMenu,
    messageLikeMenuTarget,
    messageLikeMenuStyle,
    messageLikeMenuUpward,
    openMessageLikeMenu,
    toggleMessageLikeFromMenu,
    openViewLikedFromMenu,
    messageMenuMode,
    selectedMessageId,
    selectedMessageIsOwn,
    toggleMessageLikeFromMenuMode,
    openViewLikedFromMenuMode,
    viewLikedModal,
    viewLikedList,
    closeViewLikedModal,
    showMessageAreaMenu,
    messageAreaMenuStyle,
    openMessageAreaMenu,
    canClearForEveryone,
    clearMessagesOnlyMe,
    clearMessagesForEveryoneFromMenu,
    isTextPaused: conversations.isTextPaused,
    toggleTextPauseFromMenu,
    dispose,
  }
}

export type MessageMenus = ReturnType<typeof createMessageMenus>
