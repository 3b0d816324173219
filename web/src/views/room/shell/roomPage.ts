// The room page's bindings, made once per page and handed to its components: the join made from the window's
// payload, the user's own standing, the room's look, the ways out of the room (useRoomExits) and the teardown
// that runs when the page goes away. The personal settings, the member list and the floor controls are made
// here too, so that each can use the others.
import { computed, inject, onBeforeUnmount, onMounted, provide, ref, shallowRef, watch, type InjectionKey } from 'vue'
import { useI18n } from 'vue-i18n'
import { useRouter } from 'vue-router'
import { setWindowRoomToken, STORAGE_KEYS, useSystemPause } from '@/api'
import { useRoomSession, useSocket, type AckReply, type RoomSession } from '@/realtime'
import { getRoomJoinParams, type JoinPayload } from '@/shell/joinPayload'
import { onEscape } from '@/shell/dialogFocus'
import { setLocale, type Locale } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import { useWindowControls } from '@/shell/windowControls'
import { createFloorControls } from '../floor/useFloorControls'
import { createMemberList } from '../members/useMemberList'
import { roomFeatures } from '../roomFeatures'
import { browserMicTestEnvironment, createMicTest } from '../settings/micTest'
import { createMeSettings } from '../settings/useMeSettings'
import { createSettingsDialog } from '../settings/useSettingsDialog'
import { useVoiceEngine } from '../voiceEngineBridge'
import { canChangeOwnPassword, currentUserFrom, emptyCurrentUser, roomTitle, type CurrentUser } from './currentUser'
import { roomDesignVars } from './designVars'
import { joinFailureText } from './joinFailure'
import { createMeMenu } from './meMenu'
import { CONTEXT_MENU_CLASS, createPopups, isInside, KEEPS_SELECTION_ATTRIBUTE } from './popups'
import { createTeardown } from './teardown'
import { useRoomExits } from './useRoomExits'
import { useRoomSounds } from './useRoomSounds'

const DEFAULT_ROOM_NAME = 'Chat Room'

function writeRoomToken(payload: JoinPayload): void {
  try {
    if (payload.roomToken) localStorage.setItem(STORAGE_KEYS.roomAuthToken, payload.roomToken)
    else localStorage.removeItem(STORAGE_KEYS.roomAuthToken)
  } catch {
    // Storage refused: the window's own token below still rides on its requests.
  }
}

function safeStorage(kind: 'local' | 'session'): Storage | null {
  try {
    return kind === 'local' ? localStorage : sessionStorage
  } catch {
    return null
  }
}

export function createRoomPage() {
  const { t, locale } = useI18n()
  const router = useRouter()
  const appWindow = useWindowControls()
  const chatRoom: RoomSession = useRoomSession()
  const socket = useSocket().socket
  const engine = useVoiceEngine()
  const sounds = useRoomSounds()
  const pause = useSystemPause()
  const popups = createPopups()
  const features = roomFeatures
  const warn = (title: string, message: string) => notify.warning(title, message)

  // --- join (when the page is created, before it is mounted) ---------------------------------------------
  const payload = getRoomJoinParams()
  const vipSessionToken = ref<string | null>(payload?.vipToken ?? null)
  const joinFailed = ref(false)
  const joinFailedText = ref('')
  if (payload && payload.user && payload.roomId) {
    writeRoomToken(payload)
    setWindowRoomToken(payload.roomToken ?? null)
    chatRoom.join(payload, (reply: AckReply) => {
      if (reply?.ok) return
      joinFailed.value = true
      joinFailedText.value = joinFailureText(reply?.error, t)
    })
  }
  // A join refused by event leaves the store idle with the reason: the join the store sends again after the
  // service lost the session (the name taken meanwhile, the room full, the token unknown after a restart).
  // The same alert says why, and the room behind it is emptied rather than shown as if it were still live.
  watch(
    () => (chatRoom.state === 'idle' ? chatRoom.lastError : null),
    (error) => {
      if (!error || joinFailed.value) return
      joinFailed.value = true
      joinFailedText.value = joinFailureText(error, t)
      chatRoom.reset()
    },
  )

  // --- the user's standing and the room's look ----------------------------------------------------------
  const currentUser = shallowRef<CurrentUser>(emptyCurrentUser())
  const chosenAvatar = ref<number | null>(null)
  const roomName = ref(DEFAULT_ROOM_NAME)

  function syncCurrentUser(): void {
    roomName.value = roomTitle(chatRoom.design, chatRoom.room, roomName.value)
    const you = chatRoom.you
    if (you) currentUser.value = currentUserFrom(you, chosenAvatar.value)
  }

  const isAdmin = computed(() => currentUser.value.isAdmin)
  const isCurrentUserVip = computed(() => {
    const id = chatRoom.you?.vip?.id
    return id !== undefined && id !== null && id !== ''
  })
  const canChangeMyPassword = computed(() => canChangeOwnPassword(currentUser.value))
  const language = computed(() => (locale.value === 'en' ? 'en' : 'ar') as Locale)
  const liveRoomDesignVars = computed(() => roomDesignVars(chatRoom.design))

  const exits = useRoomExits({
    chatRoom,
    socket,
    router,
    closeWindow: appWindow.close,
    features,
    sessionStorage: safeStorage('session'),
  })

  // --- personal settings, floor, members ----------------------------------------------------------------
  const me = createMeSettings({ store: chatRoom, engine, storage: safeStorage('local') })
  const meSettings = me.settings
  const meMenu = createMeMenu({
    popups,
    setLocale,
    setStatus(status) {
      meSettings.status = status
      if (chatRoom.state === 'in-room') chatRoom.updateMePrefs({ status })
    },
  })
  const settingsDialog = createSettingsDialog({
    me,
    store: chatRoom,
    micTest: createMicTest(browserMicTestEnvironment()),
    currentAvatar: () => currentUser.value.avatar,
    adoptAvatar(avatar) {
      chosenAvatar.value = avatar
      currentUser.value = { ...currentUser.value, avatar }
    },
    closeMeMenu: meMenu.closeMeMenu,
    notifySaved: () => notify.success(t('chat.room.toast.settingsSaved'), t('chat.room.toast.settingsSavedBody')),
  })
  const floor = createFloorControls({
    store: chatRoom,
    engine,
    sounds,
    inCall: () => features.calls?.isCallActive() === true,
    warn,
    t,
  })
  const members = createMemberList({
    store: chatRoom,
    currentUser,
    isCurrentUserVip,
    myMicState: floor.myMicState,
    popups,
    features,
    callPause: () => ({ paused: pause.isPaused('voice_call'), message: pause.getMessage('voice_call') }),
    warn,
    t,
  })

  // --- teardown -----------------------------------------------------------------------------------------
  const teardown = createTeardown(() => [
    { name: 'voice', run: () => engine.leaveRoom() },
    { name: 'webcams', run: () => features.webcams?.leaveRoom() },
    { name: 'calls', run: () => features.calls?.leaveRoom() },
    { name: 'typing', run: () => features.composer?.stopTyping() },
    { name: 'store', run: () => chatRoom.leave() },
  ])

  // --- page-wide listeners ------------------------------------------------------------------------------
  function onPageClick(event: MouseEvent): void {
    const target = event.target
    if (!(target instanceof Element)) return
    popups.onPageClick(target)
    if (!isInside(target, `[${KEEPS_SELECTION_ATTRIBUTE}]`) && !isInside(target, `.${CONTEXT_MENU_CLASS}`)) {
      members.clearSelection()
    }
  }

  // The cues' output is readied once the room is in and the page has a quiet moment, rather than by the first
  // member to arrive, whose cue would otherwise wait with the page for the sound output to open.
  let warmIdle: number | null = null
  watch(
    () => chatRoom.state === 'in-room',
    (inRoom) => {
      if (inRoom && typeof requestIdleCallback === 'function')
        warmIdle = requestIdleCallback(() => ((warmIdle = null), sounds.warmUp()), { timeout: 5000 })
    },
    { once: true },
  )

  watch(() => [chatRoom.you, chatRoom.room, chatRoom.design], syncCurrentUser, { deep: true })
  let stopEscape = () => {}
  onMounted(() => {
    syncCurrentUser()
    document.addEventListener('click', onPageClick)
    // Escape closes the page's menus and pickers as a click beside them would; a dialog above them comes first.
    stopEscape = onEscape(popups.closeAll)
    window.addEventListener('beforeunload', teardown)
    floor.start()
    me.start()
    // The calls feature is watched too: one registered after the page opened hears the preferences at once.
    watch(
      () => ({
        prefs: {
          disableAll: meSettings.disableSoundAlerts,
          disableWhileTalking: meSettings.disableSoundAlertsTalking,
          disableRoomNotices: meSettings.disableRoomNotices,
          talking: floor.myMicState.value === 'speaker' || floor.inCall.value,
        },
        calls: features.calls,
      }),
      ({ prefs, calls }) => {
        for (const apply of [sounds.setSoundPrefs, calls?.setCallSoundPrefs]) {
          try {
            apply?.(prefs)
          } catch {
            // Sound preferences are a nicety.
          }
        }
      },
      { immediate: true },
    )
  })

  onBeforeUnmount(() => {
    if (warmIdle !== null) cancelIdleCallback(warmIdle)
    stopEscape()
    teardown()
    window.removeEventListener('beforeunload', teardown)
    document.removeEventListener('click', onPageClick)
    floor.stop()
    me.stop()
    settingsDialog.dispose()
    members.dispose()
    for (const stop of [features.webcams?.stopCamera, features.composer?.stopRecording, features.chat?.stopMedia]) {
      try {
        stop?.()
      } catch {
        // Nothing more can be done for a page that is going away.
      }
    }
  })

  return {
    chatRoom,
    t,
    features,
    popups,
    closeAllPopups: popups.closeAll,
    currentUser,
    isAdmin,
    isCurrentUserVip,
    canChangeMyPassword,
    vipSessionToken,
    roomName,
    language,
    currentLocale: language,
    liveRoomDesignVars,
    appWindow,
    joinFailed,
    joinFailedText,
    ...exits,
    meSettings,
    meMenu,
    settingsDialog,
    floor,
    members,
    sounds,
  }
}

export type RoomPage = ReturnType<typeof createRoomPage>

const ROOM_PAGE: InjectionKey<RoomPage> = Symbol('room page')

/** Creates the page's bindings and hands them to every component below. */
export function provideRoomPage(): RoomPage {
  const page = createRoomPage()
  provide(ROOM_PAGE, page)
  return page
}

/** The room page's bindings, in any component inside RoomView. */
export function useRoomPage(): RoomPage {
  const page = inject(ROOM_PAGE)
  if (!page) throw new Error('useRoomPage() outside the room page')
  return page
}
