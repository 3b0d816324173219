// The root control panel's session: the sign-in form, the session token kept alive by the heartbeat, the tab
// frame, the room the root controls and the root's own password. Passwords live only in memory and, when
// remembered, in the vault; the token is in storage for the REST client and is never written anywhere else.
// The family and the live room join through `links` (rootPanel.ts wires them).
import { ref, shallowRef } from 'vue'
import { readStorage, STORAGE_KEYS, writeStorage } from '@/api/authSession'
import { getDeviceFingerprint } from '@/shell/deviceIdentity'
import { notify } from '@/shell/useNotifications'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { rememberedLoginBindings, rootSavedLogins, type SavedAccountList } from '../../vault/savedAccountLogins'
import { blockedText, emptyFieldsText, hasBlockFlag, invalidLoginText, rootLoginFailureText, serviceMessage } from '../rules/login'
import type { RootLoginAnswer, RootPanelServices } from '../rootServices'
import { emptyRoomDetail, isChildRoot, sameId, type RootAccount, type RoomDetail } from '../rootTypes'
import type { RootTabId } from '../rules/tabs'
import { repeatWithoutOverlap } from './repeat'

export const HEARTBEAT_MS = 20_000
export const SIGN_OUT_AFTER_PASSWORD_CHANGE_MS = 1_500

/** What the other parts of the panel do when the session asks. */
export interface RootSessionLinks {
  loadFamily(): unknown
  /** The room's roots replace the family list (the room detail's answer). */
  showRoomRoots(roots: RootAccount[]): void
  forgetFamily(): void
  startPolling(): void
  stopPolling(): void
  /** Signing out: the live room's lists and answers still on their way are dropped. */
  forgetLiveRoom(): void
  loadRootBans(): unknown
  loadEventLog(page: number): unknown
}

export const noLinks = (): RootSessionLinks => ({
  loadFamily: () => {},
  showRoomRoots: () => {},
  forgetFamily: () => {},
  startPolling: () => {},
  stopPolling: () => {},
  forgetLiveRoom: () => {},
  loadRootBans: () => {},
  loadEventLog: () => {},
})

export interface RootSessionOptions {
  services: RootPanelServices
  savedLogins?: SavedAccountList
  fingerprint?: () => Promise<string | null>
  /** The name of the room last chosen in the lobby: a parent root without a room of its own takes it. */
  lobbyRoomName?: () => string
  links?: RootSessionLinks
}

/** The stored root id; null when none. */
export const storedRootId = (): string | null => readStorage(STORAGE_KEYS.rootId) || null

export function createRootSession(options: RootSessionOptions) {
  const services = options.services
  const saved = options.savedLogins ?? rootSavedLogins
  const fingerprint = options.fingerprint ?? getDeviceFingerprint
  const links = options.links ?? noLinks()

  const rootLoggedIn = ref(false)
  const rootUsername = ref('')
  const rootPassword = ref('')
  const showRootPassword = ref(false)
  const rootRememberMe = ref(readStorage(STORAGE_KEYS.rootRememberMe) === '1')
  const rootLoginError = ref('')
  const isSigningIn = ref(false)
  const activeRootTab = ref<RootTabId>('home')
  /** Grows on each entry into the manage-room tab: the management panel is created afresh for each. */
  const manageRoomEntry = ref(0)
  const currentRootProfile = shallowRef<RootAccount | null>(null)
  const currentRoom = ref<RoomDetail>(emptyRoomDetail())
  const currentPassword = ref('')
  const newPassword = ref('')
  const confirmPassword = ref('')
  const isChangingPassword = ref(false)

  let sessionToken = ''
  // Every sign-in and sign-out starts a new session number: an answer or timer of an earlier session finds
  // the number changed and leaves the current one alone.
  let session = 0
  const sessionNow = () => session
  const stillIn = (at: number) => at === session && rootLoggedIn.value

  let stopBeating: (() => void) | null = null

  function stopHeartbeat(): void {
    stopBeating?.()
    stopBeating = null
  }

  /** At once and every 20 s; a beat waits for the one before it, and only `alive: false` ends the session. */
  function startHeartbeat(rootId: string | number | null | undefined, token: string): void {
    stopHeartbeat()
    if (rootId === null || rootId === undefined || rootId === '' || !token) return
    const at = session
    stopBeating = repeatWithoutOverlap(async () => {
      let answer
      try {
        answer = await services.heartbeat(rootId, token)
      } catch {
        // An unreachable service does not end the session; the next beat asks again.
        return
      }
      if (stillIn(at) && answer?.alive === false) signOut()
    }, HEARTBEAT_MS)
  }

  function roomId(): number | string | null {
    const id = currentRoom.value.id
    return id === undefined || id === null || id === '' ? null : id
  }

  /** The room's people now: the live-users list counted (failures keep the count). */
  async function refreshOnlineCount(): Promise<void> {
    const id = roomId()
    if (id === null) return
    const at = session
    try {
      const answer = await services.getRoomLiveUsers(id)
      if (at === session && sameId(roomId(), id) && Array.isArray(answer?.data)) {
        currentRoom.value = { ...currentRoom.value, onlineUsers: answer.data.length }
      }
    } catch {
      // The count stays as it was.
    }
  }

  /** The room the family controls, then its count and the room's roots (the family list). */
  async function loadRoomDetail(name: string | null | undefined): Promise<void> {
    if (!name) return
    const at = session
    let detail: RoomDetail
    try {
      detail = await services.getRoomByName(name)
    } catch {
      return
    }
    if (at !== session || !detail || typeof detail !== 'object') return
    currentRoom.value = { ...emptyRoomDetail(), ...detail }
    void refreshOnlineCount()
    services.getRootsByRoom(name).then(
      (roots) => {
        if (at === session && Array.isArray(roots)) links.showRoomRoots(roots)
      },
      () => {},
    )
  }

  /** `lobby:occupancy` for the room shown: its count of people now. */
  function applyOccupancy(event: { roomId?: unknown; userCount?: unknown } | null | undefined): void {
    if (!event || !sameId(event.roomId, roomId())) return
    const count = Number(event.userCount)
    if (event.userCount === null || event.userCount === undefined || !Number.isFinite(count)) return
    currentRoom.value = { ...currentRoom.value, onlineUsers: count }
  }

  function setProfile(profile: RootAccount | null): void {
    currentRootProfile.value = profile
  }

  async function handleRootLogin(): Promise<void> {
    if (isSigningIn.value) return
    rootLoginError.value = ''
    const name = rootUsername.value.trim()
    const password = rootPassword.value
    if (!name || !password) {
      rootLoginError.value = emptyFieldsText()
      return
    }
    isSigningIn.value = true
    try {
      const device = await fingerprint().catch(() => null)
      let answer: RootLoginAnswer
      try {
        answer = await services.login({ name, password, deviceFingerprint: device ?? '' })
      } catch (error) {
        rootLoginError.value = rootLoginFailureText(error)
        return
      }
      if (!answer?.success || !answer.root) {
        rootLoginError.value = invalidLoginText()
        return
      }
      enterSignedIn(answer, name, password)
    } finally {
      isSigningIn.value = false
    }
  }

  function enterSignedIn(answer: RootLoginAnswer, name: string, password: string): void {
    const root = answer.root as RootAccount
    session += 1
    rootLoggedIn.value = true
    rootUsername.value = name
    sessionToken = typeof answer.sessionToken === 'string' ? answer.sessionToken : ''
    if (sessionToken) writeStorage(STORAGE_KEYS.rootSessionToken, sessionToken)
    startHeartbeat(root.id, sessionToken)
    const remember = rootRememberMe.value
    writeStorage(STORAGE_KEYS.rootRememberMe, remember ? '1' : null)
    // The vault's answer is not waited for: a failed write only means the login is not offered next time.
    void (remember ? saved.remember(name, password) : saved.forget(name)).catch(() => {})
    writeStorage(STORAGE_KEYS.rootLoggedIn, 'true')
    writeStorage(STORAGE_KEYS.rootUsername, name)
    writeStorage(STORAGE_KEYS.rootId, root.id === undefined || root.id === null ? null : String(root.id))
    setProfile(root)
    if (root.isParent) void loadRoomDetail(root.room || options.lobbyRoomName?.() || '')
    void links.loadFamily()
    if (!remember) rootPassword.value = ''
    showTab('home')
  }

  function signOut(): void {
    const id = storedRootId()
    if (id && sessionToken) void services.logoutSession(id, sessionToken).catch(() => {})
    stopHeartbeat()
    sessionToken = ''
    writeStorage(STORAGE_KEYS.rootSessionToken, null)
    session += 1
    rootLoggedIn.value = false
    rootPassword.value = ''
    showRootPassword.value = false
    writeStorage(STORAGE_KEYS.rootLoggedIn, null)
    links.stopPolling()
    links.forgetLiveRoom()
    setProfile(null)
    links.forgetFamily()
    // The next root may control another room: nothing of this one's stays on screen or in its requests.
    currentRoom.value = emptyRoomDetail()
    currentPassword.value = ''
    newPassword.value = ''
    confirmPassword.value = ''
    activeRootTab.value = 'home'
  }

  /** Signed in at once from storage; the profile, the room and the family follow from the service. */
  function restoreRootSession(): void {
    const name = readStorage(STORAGE_KEYS.rootUsername)
    const id = storedRootId()
    if (readStorage(STORAGE_KEYS.rootLoggedIn) !== 'true' || !name || !id) return
    session += 1
    const at = session
    rootLoggedIn.value = true
    rootUsername.value = name
    sessionToken = readStorage(STORAGE_KEYS.rootSessionToken) ?? ''
    if (sessionToken) startHeartbeat(id, sessionToken)
    services.getRootById(id).then(
      (profile) => {
        if (!stillIn(at) || !profile) return
        setProfile(profile)
        if (profile.isParent) void loadRoomDetail(profile.room)
        void links.loadFamily()
      },
      () => {
        // Signed in without a profile: the heartbeat or a tab's block check settles the session.
      },
    )
  }

  /** A blocked root (or a child of a blocked parent) found on a tab change is signed out with the reason. */
  async function checkBlocked(): Promise<void> {
    const id = storedRootId()
    if (!rootLoggedIn.value || !id) return
    const at = session
    try {
      const root = await services.getRootById(id)
      let blocked = hasBlockFlag(root)
      if (!blocked && isChildRoot(root)) blocked = hasBlockFlag(await services.getRootById(root.parentId as number))
      if (!blocked || !stillIn(at)) return
      signOut()
      notify.error(translateOr('chat.notify.error', 'Error'), blockedText())
    } catch {
      // A failed check changes nothing.
    }
  }

  function showTab(tab: RootTabId): void {
    activeRootTab.value = tab
    if (tab === 'manage-room') manageRoomEntry.value += 1
    if (tab === 'online-users') links.startPolling()
    else links.stopPolling()
    if (tab === 'banned-users') void links.loadRootBans()
    else if (tab === 'log-history') void links.loadEventLog(1)
    else if (tab === 'home') void refreshOnlineCount()
  }

  function setActiveRootTab(tab: RootTabId): void {
    void checkBlocked()
    showTab(tab)
  }

  async function handleRootPasswordChange(): Promise<void> {
    if (isChangingPassword.value) return
    if (!currentPassword.value) return notifyFromText('Please enter your current password')
    if (!newPassword.value) return notifyFromText('Please enter a new password')
    if (newPassword.value !== confirmPassword.value) return notifyFromText('New passwords do not match')
    const id = storedRootId()
    if (!id) {
      notifyFromText('Error: Root ID not found. Please log in again.')
      signOut()
      return
    }
    const at = sessionNow()
    isChangingPassword.value = true
    let answer
    try {
      answer = await services.changePassword(id, { currentPassword: currentPassword.value, newPassword: newPassword.value })
    } catch (error) {
      const { message, hasBody } = serviceMessage(error)
      notifyFromText(hasBody ? message || 'Password change failed.' : 'Error changing password. Please try again.')
      return
    } finally {
      isChangingPassword.value = false
    }
    if (!answer?.success) {
      notifyFromText(answer?.message || 'Password change failed. Please check your current password.')
      return
    }
    notifyFromText('Password changed successfully. You will be logged out for security reasons.')
    currentPassword.value = ''
    newPassword.value = ''
    confirmPassword.value = ''
    setTimeout(() => {
      if (stillIn(at)) signOut()
    }, SIGN_OUT_AFTER_PASSWORD_CHANGE_MS)
  }

  const remembered = rememberedLoginBindings(saved, {
    name: rootUsername,
    password: rootPassword,
    error: rootLoginError,
    remember: rootRememberMe,
    signedIn: rootLoggedIn,
  })

  /** The launcher page is torn down: no timer of the session outlives it. */
  function stopTimers(): void {
    stopHeartbeat()
  }

  return {
    rootLoggedIn,
    rootUsername,
    rootPassword,
    showRootPassword,
    rootRememberMe,
    rootLoginError,
    isSigningIn,
    activeRootTab,
    manageRoomEntry,
    currentRootProfile,
    currentRoom,
    currentPassword,
    newPassword,
    confirmPassword,
    isChangingPassword,
    savedRootLogins: saved.list,
    showSavedRootList: saved.showMenu,
    sessionNow,
    stillIn,
    roomId,
    setProfile,
    loadRoomDetail,
    refreshOnlineCount,
    applyOccupancy,
    handleRootLogin,
    signOut,
    restoreRootSession,
    setActiveRootTab,
    handleRootPasswordChange,
    fillFromRemembered: remembered.fillFromRemembered,
    pickSavedRootLogin: remembered.pick,
    removeSavedRootLogin: remembered.remove,
    toggleSavedRootList: remembered.toggle,
    stopTimers,
  }
}

export type RootSession = ReturnType<typeof createRootSession>
