// The log-history tab: the family's event log, a page at a time from the service. Loads are numbered: only
// the newest may fill the table or end the loading state, and a watchdog ends a load that never answers.
import { computed, reactive } from 'vue'
import { errorText } from '@/api/errorText'
import { notify } from '@/shell/useNotifications'
import { openOnlineConfirm } from '../../shared/onlineConfirm'
import { translateOr } from '../../shared/translateOr'
import { EVENT_LOG_PAGE_SIZE, EVENT_LOG_WATCHDOG_MS, eventLogLine, eventLogPageOf } from '../rules/eventLog'
import type { RootPanelServices } from '../rootServices'
import type { EventLogRow } from '../rootTypes'
import type { RootSession } from './rootSession'

export function createEventLog(services: RootPanelServices, session: RootSession) {
  const eventLogs = reactive({
    rows: [] as EventLogRow[],
    loading: false,
    page: 1,
    pageSize: EVENT_LOG_PAGE_SIZE,
    total: 0,
    totalPages: 1,
  })
  const lines = computed(() => eventLogs.rows.map(eventLogLine))
  const canClear = computed(() => !!session.currentRootProfile.value?.isParent)
  const isClearing = { value: false }
  let newest = 0

  function empty(): void {
    Object.assign(eventLogs, { rows: [], total: 0, totalPages: 1 })
  }

  async function loadEventLog(page = 1): Promise<void> {
    const seq = ++newest
    const profile = session.currentRootProfile.value
    if (!profile) {
      eventLogs.rows = []
      eventLogs.loading = false
      return
    }
    eventLogs.loading = true
    const watchdog = setTimeout(() => {
      if (seq === newest) eventLogs.loading = false
    }, EVENT_LOG_WATCHDOG_MS)
    try {
      const answer = await services.getEventLogs(profile.id, page, eventLogs.pageSize)
      if (seq !== newest) return
      Object.assign(eventLogs, eventLogPageOf(answer, page, eventLogs.pageSize))
    } catch (error) {
      if (seq !== newest) return
      empty()
      notify.error('Load failed', errorText(error) || 'Could not load event log.')
    } finally {
      clearTimeout(watchdog)
      if (seq === newest) eventLogs.loading = false
    }
  }

  function goToEventLogPage(page: number): void {
    if (page < 1 || page > eventLogs.totalPages || page === eventLogs.page) return
    void loadEventLog(page)
  }

  function clearEventLog(): void {
    openOnlineConfirm({
      title: translateOr('chat.common.confirmTitle', 'Confirm'),
      message: translateOr(
        'chat.root.log.clearConfirm',
        'Are you sure you want to permanently clear the entire family event log? This cannot be undone.',
      ),
      onConfirm: async () => {
        const profile = session.currentRootProfile.value
        if (!profile || isClearing.value) return
        isClearing.value = true
        try {
          await services.clearEventLogs(profile.id)
        } catch (error) {
          notify.error(
            translateOr('chat.notify.error', 'Error'),
            errorText(error) || translateOr('chat.root.log.clearFailed', 'Could not clear the event log.'),
          )
          return
        } finally {
          isClearing.value = false
        }
        // An answer still on its way belongs to the log as it was.
        newest += 1
        empty()
        notify.success(translateOr('chat.notify.success', 'Success'), translateOr('chat.root.log.clearSuccess', 'Event log cleared.'))
        void loadEventLog(1)
      },
    })
  }

  /** Signing out: the table empties and answers still on their way are dropped. */
  function forget(): void {
    newest += 1
    Object.assign(eventLogs, { rows: [], loading: false, page: 1, total: 0, totalPages: 1 })
  }

  return { eventLogs, lines, canClear, loadEventLog, goToEventLogPage, clearEventLog, forget }
}

export type EventLog = ReturnType<typeof createEventLog>
