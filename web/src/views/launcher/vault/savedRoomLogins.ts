// Remembered room logins: the room login dialog's "▼" list and its save and delete buttons. The whole map
// (one entry per trimmed username) is one vault record; a change shows at once and is then written, and a
// failed write is reported, the view keeping the change until the window reloads.
import { computed, ref, shallowRef } from 'vue'
import { isolate } from '@/shell/bidi'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import type { LoginType } from '../login/loginPayload'
import type { RoomLogin } from '../login/useRoomLogin'
import { translateOr } from '../shared/translateOr'
import { secureVault, type SecureVault } from './secureVault'

export const SAVED_ROOM_LOGINS_KEY = 'korvex.savedLogins'

export interface SavedRoomLogin {
  username: string
  namePassword: string
  roomPassword: string
  /** Index from 0 into the avatar set. */
  avatar: number
  loginType: LoginType
  /** Milliseconds since the epoch. */
  savedAt: number
}

export type SavedRoomLoginMap = Record<string, SavedRoomLogin>

const LOGIN_TYPES: readonly string[] = ['guest', 'member', 'registered']

/**
 * A map without a prototype, optionally holding the entries of another: a username is any text, and one such as
 * "__proto__" or "constructor" must be an entry like any other, never a property every object has.
 */
function roomLoginMap(entries: SavedRoomLoginMap = {}): SavedRoomLoginMap {
  const map = Object.create(null) as SavedRoomLoginMap
  for (const name of Object.keys(entries)) map[name] = entries[name]
  return map
}

/** The stored value as a map; anything but a plain object is an empty map. */
export function parseSavedRoomLogins(value: unknown): SavedRoomLoginMap {
  const map = roomLoginMap()
  if (!value || typeof value !== 'object' || Array.isArray(value)) return map
  for (const [name, entry] of Object.entries(value as Record<string, unknown>)) {
    if (entry && typeof entry === 'object' && !Array.isArray(entry)) map[name] = entry as SavedRoomLogin
  }
  return map
}

/** The usernames in the order the list shows them. */
export function sortedUsernames(map: SavedRoomLoginMap, locale?: string): string[] {
  return Object.keys(map).sort((a, b) => a.localeCompare(b, locale))
}

export interface SavedRoomLoginsOptions {
  vault?: SecureVault
  now?: () => number
  locale?: () => string
}

export function createSavedRoomLogins(options: SavedRoomLoginsOptions = {}) {
  const vault = options.vault ?? secureVault
  const now = options.now ?? Date.now
  const savedLogins = shallowRef<SavedRoomLoginMap>(roomLoginMap())
  const showSavedLoginsDropdown = ref(false)
  const savedLoginUsernames = computed(() => sortedUsernames(savedLogins.value, options.locale?.()))
  let loading: Promise<SavedRoomLoginMap> | null = null

  function load(): Promise<SavedRoomLoginMap> {
    if (!loading) {
      loading = vault.getJson(SAVED_ROOM_LOGINS_KEY).then((value) => {
        savedLogins.value = parseSavedRoomLogins(value)
        return savedLogins.value
      })
    }
    return loading
  }

  async function saveCurrentLogin(login: RoomLogin): Promise<void> {
    const username = login.username.value.trim()
    if (!username) {
      notify.warning('Cannot save', 'Type a username first.')
      return
    }
    await load()
    const next = roomLoginMap(savedLogins.value)
    const existed = Object.prototype.hasOwnProperty.call(next, username)
    next[username] = {
      username,
      namePassword: login.namePassword.value,
      roomPassword: login.roomPassword.value,
      avatar: login.currentAvatarIndex.value,
      loginType: login.loginType.value,
      savedAt: now(),
    }
    savedLogins.value = next
    const written = await vault.setJson(SAVED_ROOM_LOGINS_KEY, next)
    login.roomLoginError.value = ''
    const u = isolate(username)
    if (!written) {
      notify.error(
        translateOr('chat.login.vault.saveFailedTitle', 'Save failed'),
        translateOr('chat.login.vault.saveFailedBody', 'Could not write to the secure vault. Try again.'),
      )
    } else if (existed) {
      notify.success(
        translateOr('chat.login.vault.updatedTitle', 'Updated'),
        translateOr('chat.login.vault.updatedBody', 'Saved login for "{u}" has been updated.', { u }),
      )
    } else {
      notify.success(
        translateOr('chat.login.vault.savedTitle', 'Saved'),
        translateOr('chat.login.vault.savedBody', 'Saved login for "{u}" is ready.', { u }),
      )
    }
  }

  async function deleteCurrentSavedLogin(login: RoomLogin): Promise<void> {
    const username = login.username.value.trim()
    if (!username) {
      notify.warning('Cannot delete', 'Type a username first.')
      return
    }
    await load()
    const u = isolate(username)
    if (!Object.prototype.hasOwnProperty.call(savedLogins.value, username)) {
      notify.info(
        translateOr('chat.login.vault.nothingToDeleteTitle', 'Nothing to delete'),
        translateOr('chat.login.vault.nothingToDeleteBody', 'No saved login for "{u}".', { u }),
      )
      return
    }
    const next = roomLoginMap(savedLogins.value)
    delete next[username]
    savedLogins.value = next
    if (await vault.setJson(SAVED_ROOM_LOGINS_KEY, next)) {
      notify.success(
        translateOr('chat.login.vault.deletedTitle', 'Deleted'),
        translateOr('chat.login.vault.deletedBody', 'Saved login for "{u}" was removed.', { u }),
      )
    } else {
      notify.error(
        translateOr('chat.login.vault.deleteFailedTitle', 'Delete failed'),
        translateOr('chat.login.vault.deleteFailedBody', 'Could not update the secure vault. Try again.'),
      )
    }
  }

  function pickSavedLogin(login: RoomLogin, username: string): void {
    const entry = Object.prototype.hasOwnProperty.call(savedLogins.value, username) ? savedLogins.value[username] : null
    if (!entry) return
    const text = (value: unknown) => (typeof value === 'string' ? value : '')
    // A type is set first: changing it empties the password fields that the type does not use.
    if (typeof entry.loginType === 'string' && LOGIN_TYPES.includes(entry.loginType)) login.loginType.value = entry.loginType
    login.username.value = text(entry.username) || username
    login.namePassword.value = text(entry.namePassword)
    login.roomPassword.value = text(entry.roomPassword)
    const avatar = Number(entry.avatar)
    login.currentAvatarIndex.value =
      Number.isInteger(avatar) && avatar >= 0 && avatar < login.avatarCount ? avatar : 0
    showSavedLoginsDropdown.value = false
  }

  function toggleSavedLoginsDropdown(): void {
    showSavedLoginsDropdown.value = !showSavedLoginsDropdown.value
  }

  return {
    savedLogins,
    savedLoginUsernames,
    showSavedLoginsDropdown,
    load,
    saveCurrentLogin,
    deleteCurrentSavedLogin,
    pickSavedLogin,
    toggleSavedLoginsDropdown,
  }
}

export type SavedRoomLogins = ReturnType<typeof createSavedRoomLogins>

/** This window's remembered room logins. */
export const savedRoomLogins: SavedRoomLogins = createSavedRoomLogins({ locale: () => i18n.global.locale.value })
