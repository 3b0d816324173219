// The login history and the reports: pages of 20 rows from the service, paging, clearing the whole list, and a
// row's menu (copy; for a login, also ban and clear). The launcher clears in the actor's name and says so; the
// room window clears as its own connected client (the room hears of it) and only for the owner and roots.
import { computed, reactive, ref, shallowRef } from 'vue'
import { countryName } from '@/api/countries'
import type { PanelHost } from '../host'
import {
  formatLogDate,
  formatLogDuration,
  HISTORY_PAGE_SIZE,
  logCopyText,
  menuPosition,
  reportCopyText,
  type AdminReportRow,
  type LoginLogRow,
} from '../rules/history'
import { createLatest, type Running } from '../rules/latest'
import { failureText } from './failure'

export type HistoryKind = 'logs' | 'reports'

const TOAST = (name: string) => `chat.room.toast.${name}`
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value)

const TEXTS = {
  logs: {
    title: 'deleteLogsTitle',
    confirm: 'deleteLogsConfirm',
    cleared: ['logsCleared', 'logsClearedBody'],
    roomFailed: 'deleteLogsFailed',
  },
  reports: {
    title: 'deleteReportsTitle',
    confirm: 'deleteReportsConfirm',
    cleared: ['reportsCleared', 'reportsClearedBody'],
    roomFailed: 'deleteReportsFailed',
  },
} as const

export function createHistoryList<Row extends LoginLogRow | AdminReportRow>(
  host: PanelHost,
  which: HistoryKind,
  deps: { running: Running; keepsSelection?: () => boolean },
) {
  const { kind, t, notify, services } = host
  const rows = shallowRef<Row[]>([])
  const loading = ref(false)
  const total = ref(0)
  const page = ref(1)
  const pageSize = ref(HISTORY_PAGE_SIZE)
  const totalPages = computed(() => Math.max(1, Math.ceil(total.value / pageSize.value)))
  const selectedId = ref<number | null>(null)
  const menu = reactive({ show: false, x: 0, y: 0, row: null as Row | null })
  const latest = createLatest()

  /** Only the room's owner and roots clear the room window's history. */
  const canDelete = computed(() => {
    const viewer = host.room?.viewer()
    return !viewer || viewer.isRoomOwner || viewer.isRootAccount
  })

  async function load(n = 1): Promise<void> {
    const id = host.roomId()
    if (id === null) return
    const ticket = latest.next()
    loading.value = true
    try {
      const fetch = which === 'logs' ? services.getLoginLogs : services.getAdminReports
      const { data } = await fetch(id, n, pageSize.value)
      if (!latest.isLatest(ticket)) return
      const answer = isObject(data) ? data : {}
      rows.value = Array.isArray(answer.rows) ? (answer.rows as Row[]) : []
      total.value = Number(answer.total) || 0
      page.value = Number(answer.page) || n
      const size = Number(answer.pageSize)
      if (kind === 'room' && Number.isInteger(size) && size > 0) pageSize.value = size
    } catch {
      if (!latest.isLatest(ticket)) return
      rows.value = []
      if (kind === 'room') total.value = 0
    } finally {
      if (latest.isLatest(ticket)) loading.value = false
    }
  }

  /** The footer's figures and which of its buttons can be pressed. */
  const footer = computed(() => ({
    count: total.value,
    page: page.value,
    pages: totalPages.value,
    showDelete: canDelete.value,
    deleteDisabled: loading.value || rows.value.length === 0,
    prevDisabled: loading.value || page.value <= 1,
    nextDisabled: loading.value || page.value >= totalPages.value,
  }))

  const loadPrev = () => (loading.value || page.value <= 1 ? undefined : void load(page.value - 1))
  const loadNext = () => (loading.value || page.value >= totalPages.value ? undefined : void load(page.value + 1))

  function deleteAll(): void {
    if (!canDelete.value || host.roomId() === null) return
    const texts = TEXTS[which]
    host.confirm({
      title: t(TOAST(texts.title)),
      message: t(TOAST(texts.confirm)),
      onConfirm: () => void deps.running.run(`clear:${which}`, clear),
    })
  }

  async function clear(): Promise<void> {
    const id = host.roomId()
    if (id === null) return
    const texts = TEXTS[which]
    if (kind === 'launcher') {
      try {
        const clearFrom = which === 'logs' ? services.clearLoginLogsFromDashboard : services.clearAdminReportsFromDashboard
        await clearFrom(id, host.actor())
      } catch (error) {
        notify.error(t(TOAST('deleteFailed')), failureText(error))
        return
      }
      notify.success(t(TOAST(texts.cleared[0])), t(TOAST(texts.cleared[1])))
      await load(1)
      return
    }
    loading.value = true
    try {
      const clearAs = which === 'logs' ? services.clearLoginLogs : services.clearAdminReports
      await clearAs(id, host.room?.store.you?.clientId ?? '')
      await load(1)
    } catch {
      notify.error(t(TOAST('deleteFailed')), t(TOAST(texts.roomFailed)))
    } finally {
      loading.value = false
    }
  }

  // --- the row menu -----------------------------------------------------------------------------------------------
  function openMenu(event: MouseEvent, row: Row): void {
    if (which === 'logs') selectedId.value = row.id
    const at = menuPosition(which === 'logs' ? 'log' : 'report', kind, { x: event.clientX, y: event.clientY }, host.viewport())
    Object.assign(menu, { show: true, x: at.x, y: at.y, row })
  }

  /** Closes the menu; the row stays selected while a ban is being composed for it. */
  function closeMenu(): void {
    menu.show = false
    if (!deps.keepsSelection?.()) selectedId.value = null
  }

  const location = (code: unknown) => locationText(kind, code, t, host.language())

  function copyFromMenu(): void {
    const row = menu.row
    if (row) {
      host.writeClipboard(
        which === 'logs' ? logCopyText(row as LoginLogRow, { kind, location }) : reportCopyText(row as AdminReportRow, kind),
      )
    }
    closeMenu()
  }

  function clearFromMenu(): void {
    closeMenu()
    deleteAll()
  }

  return {
    rows,
    loading,
    total,
    page,
    pageSize,
    totalPages,
    selectedId,
    menu,
    canDelete,
    footer,
    load,
    loadPrev,
    loadNext,
    deleteAll,
    openMenu,
    closeMenu,
    copyFromMenu,
    clearFromMenu,
    formatDate: (value: unknown) => formatLogDate(kind, value),
    formatDuration: (value: unknown) => formatLogDuration(kind, value),
    location,
  }
}

export type HistoryList<Row extends LoginLogRow | AdminReportRow = LoginLogRow> = ReturnType<typeof createHistoryList<Row>>

/** Where a login came from: the launcher shows the text; the room window names the country. */
export function locationText(kind: 'launcher' | 'room', code: unknown, t: (key: string) => string, language: string): string {
  const value = typeof code === 'string' ? code.trim() : ''
  if (!value) return '—'
  if (kind === 'launcher') return value
  if (value === 'Local') return t('chat.room.toast.localNetwork')
  return countryName(value, language)
}
