// The panel's six tabs, what entering each one reloads, and which of them the room window shows a viewer. The
// launcher's root panel shows all six: its root holds every right in its own room.

export type AdminTab = 'general' | 'accounts' | 'settings' | 'banned' | 'logs' | 'reports'

export interface AdminTabEntry {
  id: AdminTab
  glyph: string
  /** Catalogue key of the sidebar label. */
  key: string
}

const SIDEBAR = (name: string) => `chat.room.admin.sidebar.${name}`

export const ADMIN_TABS: readonly Readonly<AdminTabEntry>[] = Object.freeze([
  { id: 'general', glyph: '🏠', key: SIDEBAR('general') },
  { id: 'accounts', glyph: '👥', key: SIDEBAR('manageAccounts') },
  { id: 'settings', glyph: '⚙️', key: SIDEBAR('roomSettings') },
  { id: 'banned', glyph: '🚫', key: SIDEBAR('bannedUsers') },
  { id: 'logs', glyph: '📜', key: SIDEBAR('logHistory') },
  { id: 'reports', glyph: '📊', key: SIDEBAR('reports') },
])

/** The list a tab reloads each time it is entered; general and settings load nothing on switching. */
export type TabLoad = 'accounts' | 'logs' | 'reports' | 'bans'

export const TAB_RELOAD: Readonly<Record<AdminTab, TabLoad | null>> = Object.freeze({
  general: null,
  accounts: 'accounts',
  settings: null,
  banned: 'bans',
  logs: 'logs',
  reports: 'reports',
})

/** What the room window's sidebar asks of the viewer, tab by tab (the owner and roots pass every test). */
export interface TabGates {
  canOpenAccountsTab: boolean
  has(permission: 'roomSettings' | 'unban' | 'logs' | 'adminReports'): boolean
}

export function roomTabShown(tab: AdminTab, gates: TabGates): boolean {
  switch (tab) {
    case 'general':
      return true
    case 'accounts':
      return gates.canOpenAccountsTab
    case 'settings':
      return gates.has('roomSettings')
    case 'banned':
      return gates.has('unban')
    case 'logs':
      return gates.has('logs')
    case 'reports':
      return gates.has('adminReports')
  }
}
