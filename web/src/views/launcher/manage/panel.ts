// The room management panel's state over one host: its frame (six tabs, each reloading its list when entered)
// and every tab's state. The launcher's panel follows its room record; the room window's lives as long as the
// window and refreshes its facts each time its dialog opens.
import { computed, inject, ref, type InjectionKey } from 'vue'
import type { PanelHost } from './host'
import { createRunning } from './rules/latest'
import { ADMIN_TABS, roomTabShown, TAB_RELOAD, type AdminTab } from './rules/tabs'
import { hasPermission } from '@/views/room/moderation/gates'
import { createAccountDialog } from './state/useAccountDialog'
import { createAccountsTab } from './state/useAccounts'
import { createBansTab } from './state/useBans'
import { createGeneralTab } from './state/useGeneral'
import { createHistoryList } from './state/useHistory'
import { createLogBan } from './state/useLogBan'
import { createSettingsTab } from './state/useSettings'
import type { AdminReportRow, LoginLogRow } from './rules/history'

export function createManagePanel(host: PanelHost) {
  const running = createRunning()
  const general = createGeneralTab(host)
  const accounts = createAccountsTab(host, { limits: general.accountLimits, running })
  const accountDialog = createAccountDialog(host, { accounts, general, running })
  const settings = createSettingsTab(host, { running })
  const bans = createBansTab(host, { running })
  let banShowing = () => false
  const logs = createHistoryList<LoginLogRow>(host, 'logs', { running, keepsSelection: () => banShowing() })
  const reports = createHistoryList<AdminReportRow>(host, 'reports', { running })
  const activeAdminTab = ref<AdminTab>('general')
  const logBan = createLogBan(host, {
    running,
    banned: () => {
      if (host.kind === 'launcher' && activeAdminTab.value === 'banned') void bans.loadBans()
    },
  })
  banShowing = () => logBan.banCompose.show

  const visibleTabs = computed(() => {
    const viewer = host.room?.viewer()
    if (!viewer) return ADMIN_TABS
    const gates = { canOpenAccountsTab: accounts.canOpenAccountsTab.value, has: (key: Parameters<typeof hasPermission>[1]) => hasPermission(viewer, key) }
    return ADMIN_TABS.filter((tab) => roomTabShown(tab.id, gates))
  })

  function reloadTab(tab: AdminTab): void {
    switch (TAB_RELOAD[tab]) {
      case 'accounts':
        void accounts.loadAccounts()
        break
      case 'logs':
        void logs.load(1)
        break
      case 'reports':
        void reports.load(1)
        break
      case 'bans':
        void bans.loadBans()
        break
    }
  }

  function switchAdminTab(tab: AdminTab): void {
    activeAdminTab.value = tab
    reloadTab(tab)
  }

  /** The launcher, for a new room: its settings, and the tab that is showing. */
  function roomChanged(): void {
    if (host.roomId() === null) return
    void settings.loadSettings()
    reloadTab(activeAdminTab.value)
  }

  /** The room window's dialog opening: back to general, fresh facts, the voice form, and the accounts when allowed. */
  function openInRoom(): void {
    general.refreshRoomFacts()
    activeAdminTab.value = 'general'
    settings.copyVoiceFromStore()
    const viewer = host.room?.viewer()
    if (viewer && (viewer.isRoomOwner || hasPermission(viewer, 'manageAccounts'))) void accounts.loadAccounts()
  }

  function banFromLogMenu(): void {
    const row = logs.menu.row
    if (!row) return
    logs.menu.show = false
    logBan.open(row, () => {
      if (!(host.kind === 'launcher' && logs.menu.show)) logs.selectedId.value = null
    })
  }

  return {
    host,
    kind: host.kind,
    t: host.t,
    activeAdminTab,
    visibleTabs,
    switchAdminTab,
    roomChanged,
    openInRoom,
    general,
    accounts,
    accountDialog,
    settings,
    bans,
    logs,
    reports,
    logBan,
    banFromLogMenu,
    running,
  }
}

export type ManagePanel = ReturnType<typeof createManagePanel>

export const MANAGE_PANEL_KEY: InjectionKey<ManagePanel> = Symbol('room management panel')

export function usePanel(): ManagePanel {
  const panel = inject(MANAGE_PANEL_KEY)
  if (!panel) throw new Error('usePanel() outside the room management panel')
  return panel
}
