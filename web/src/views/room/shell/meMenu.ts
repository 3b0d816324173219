// The Me menu at the head of the user tools bar, with its Quick Settings submenu for language and status.
import { ref } from 'vue'
import type { Locale } from '@/shell/locale'
import { isInside, type Popups } from './popups'

export const LANGUAGE_OPTIONS = Object.freeze([
  { value: 'en', label: 'English' },
  { value: 'ar', label: 'العربية' },
] as const)

export const STATUS_OPTIONS = Object.freeze([
  { value: 'available', labelKey: 'chat.room.me.statuses.available', dot: '#22c55e' },
  { value: 'busy', labelKey: 'chat.room.me.statuses.busy', dot: '#ef4444' },
  { value: 'away', labelKey: 'chat.room.me.statuses.away', dot: '#f59e0b' },
  { value: 'phone', labelKey: 'chat.room.me.statuses.phone', dot: '#3b82f6' },
  { value: 'eating', labelKey: 'chat.room.me.statuses.eating', dot: '#a16207' },
  { value: 'sleeping', labelKey: 'chat.room.me.statuses.sleeping', dot: '#6b7280' },
] as const)

export const ME_MENU_CLASS = 'me-menu'

export interface MeMenuDeps {
  popups: Popups
  setLocale(locale: Locale): void
  /** Sets the personal status (and tells the service while in the room). */
  setStatus(status: string): void
}

export function createMeMenu(deps: MeMenuDeps) {
  const showDropdown = ref(false)
  const quickSettingsOpen = ref(false)
  const languageSubOpen = ref(false)
  const statusSubOpen = ref(false)

  function closeSubmenus(): void {
    quickSettingsOpen.value = false
    languageSubOpen.value = false
    statusSubOpen.value = false
  }

  function close(): void {
    showDropdown.value = false
    closeSubmenus()
  }

  deps.popups.register({
    close,
    closesOnClick: (target) => showDropdown.value && !isInside(target, `.${ME_MENU_CLASS}`),
  })

  return {
    showDropdown,
    quickSettingsOpen,
    languageSubOpen,
    statusSubOpen,
    closeMeMenu: close,
    toggleDropdown(): void {
      const opening = !showDropdown.value
      if (opening) deps.popups.closeAll()
      showDropdown.value = opening
      closeSubmenus()
    },
    toggleQuickSettings(): void {
      quickSettingsOpen.value = !quickSettingsOpen.value
      if (!quickSettingsOpen.value) {
        languageSubOpen.value = false
        statusSubOpen.value = false
      }
    },
    toggleLanguageSub(): void {
      languageSubOpen.value = !languageSubOpen.value
      if (languageSubOpen.value) statusSubOpen.value = false
    },
    toggleStatusSub(): void {
      statusSubOpen.value = !statusSubOpen.value
      if (statusSubOpen.value) languageSubOpen.value = false
    },
    setMyLocale(locale: Locale): void {
      deps.setLocale(locale)
      close()
    },
    setMyStatus(status: string): void {
      deps.setStatus(status)
      close()
    },
  }
}

export type MeMenu = ReturnType<typeof createMeMenu>
