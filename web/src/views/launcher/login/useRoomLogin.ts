// The room login dialog's state and actions. Refusals are not shown inside the dialog: each one opens the
// shared information dialog ("Login Failed"), and the dialog's fields stay as they were so the user can
// correct them and try again.
import { ref, shallowRef, watch } from 'vue'
import { useRouter } from 'vue-router'
import { AvatarPictures } from '@/api'
import { SOCKET_EVENTS } from '@/realtime/events'
import { useSocketEvent } from '@/realtime/socket'
import { openOnlineConfirm } from '../shared/onlineConfirm'
import { translateOr } from '../shared/translateOr'
import type { LobbyRoom } from '../lobby/lobbyRoom'
import { enterRoom, defaultEnterRoomDeps, type EnterRoomDeps, type JoinAnswer } from './enterRoom'
import { restLoginServices, runRoomLogin, type LoginServices } from './loginFlow'
import type { LoginType } from './loginPayload'
import { refusalText } from './loginTexts'
import { translateLoginError } from './translateLoginError'

export const AVATAR_COLUMNS = 8

export interface UseRoomLoginOptions {
  /** Hook for the customer services (a later feature): shows their tab; absent until that feature lands. */
  openCustomerService?: () => void
  services?: LoginServices
  enter?: EnterRoomDeps
  /** Where the browser flow goes once joined. */
  goToRoom?: () => unknown
  /** Listens for the room's join gate holding this window's join (the launcher's socket by default). */
  listenJoinPending?: (handler: () => void) => void
}

export function useRoomLogin(options: UseRoomLoginOptions = {}) {
  const router = options.goToRoom ? null : useRouter()
  const goToRoom = options.goToRoom ?? (() => router?.push('/room'))

  const showLoginModal = ref(false)
  const selectedRoom = shallowRef<LobbyRoom | null>(null)
  const loginType = ref<LoginType>('guest')
  const username = ref('')
  const namePassword = ref('')
  const roomPassword = ref('')
  const currentAvatarIndex = ref(0)
  const showAvatarDropdown = ref(false)
  const roomLoginPending = ref(false)
  const roomLoginError = ref('')
  // Only guards against a second Login click starting a second attempt while the first is still running.
  const isBusy = ref(false)

  const avatarCount = AvatarPictures.length
  const avatarCols = AVATAR_COLUMNS
  const avatarRows = Math.max(1, Math.ceil(avatarCount / AVATAR_COLUMNS))

  watch(
    loginType,
    (type) => {
      if (type === 'guest') namePassword.value = ''
      if (type === 'guest' || type === 'member') roomPassword.value = ''
    },
    { flush: 'sync' },
  )

  // Synchronous, so a refusal that repeats the previous one (emptied at the start of the attempt) shows again.
  watch(
    roomLoginError,
    (text) => {
      if (!text) return
      openOnlineConfirm({
        title: translateOr('chat.login.errors.title', 'Login Failed'),
        message: text,
        infoOnly: true,
        onConfirm: () => {
          roomLoginError.value = ''
        },
      })
    },
    { flush: 'sync' },
  )

  const onPending = () => {
    roomLoginPending.value = true
    roomLoginError.value = ''
  }
  if (options.listenJoinPending) options.listenJoinPending(onPending)
  else useSocketEvent(SOCKET_EVENTS.ROOM_JOIN_REQUEST_PENDING, onPending)

  function refuse(text: string): void {
    roomLoginPending.value = false
    roomLoginError.value = text
  }

  function closeLoginModal(): void {
    showLoginModal.value = false
    showAvatarDropdown.value = false
  }

  function handleRoomSelect(room: LobbyRoom): void {
    selectedRoom.value = room
    roomLoginError.value = ''
    roomLoginPending.value = false
    showLoginModal.value = true
  }

  function onJoinAnswer(reply: JoinAnswer): void {
    roomLoginPending.value = false
    if (reply?.ok) {
      closeLoginModal()
      void goToRoom()
      return
    }
    refuse(translateLoginError(reply?.error?.message) || refusalText('couldNotJoin'))
  }

  async function handleLogin(): Promise<void> {
    if (isBusy.value) return
    isBusy.value = true
    roomLoginError.value = ''
    try {
      const room = selectedRoom.value
      const outcome = await runRoomLogin(
        {
          loginType: loginType.value,
          username: username.value,
          namePassword: namePassword.value,
          roomPassword: roomPassword.value,
          avatarIndex: currentAvatarIndex.value,
          room: room ? { id: room.id, name: room.name, owner: room.owner } : null,
        },
        options.services ?? restLoginServices,
      )
      if (outcome.kind === 'refused') return refuse(outcome.text)
      if (outcome.becameGuest) loginType.value = 'guest'
      const entered = await enterRoom(outcome.payload, outcome.account, onJoinAnswer, options.enter ?? defaultEnterRoomDeps)
      if (entered.kind === 'refused') return refuse(entered.text)
      if (entered.kind === 'opened') {
        closeLoginModal()
        roomLoginPending.value = false
        roomLoginError.value = ''
      }
    } finally {
      isBusy.value = false
    }
  }

  function toggleAvatarDropdown(): void {
    showAvatarDropdown.value = !showAvatarDropdown.value
  }

  function selectAvatar(index: number): void {
    currentAvatarIndex.value = index
    showAvatarDropdown.value = false
  }

  function goToCustomerServiceFromLogin(): void {
    closeLoginModal()
    roomLoginError.value = ''
    roomLoginPending.value = false
    options.openCustomerService?.()
  }

  return {
    showLoginModal,
    selectedRoom,
    loginType,
    username,
    namePassword,
    roomPassword,
    currentAvatarIndex,
    showAvatarDropdown,
    avatarCount,
    avatarCols,
    avatarRows,
    roomLoginPending,
    roomLoginError,
    isBusy,
    canGoToCustomerService: !!options.openCustomerService,
    handleRoomSelect,
    handleLogin,
    closeLoginModal,
    toggleAvatarDropdown,
    selectAvatar,
    goToCustomerServiceFromLogin,
  }
}

export type RoomLogin = ReturnType<typeof useRoomLogin>
