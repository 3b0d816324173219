// The family's event log as the table shows it: a page of the service's answer read defensively, and each
// row's words.
import { translateOr } from '../../shared/translateOr'
import { formatLogDate } from '../../manage/rules/history'
import type { EventLogPage, EventLogRow } from '../rootTypes'

export const EVENT_LOG_PAGE_SIZE = 20
/** A load that has not answered by then stops showing as loading. */
export const EVENT_LOG_WATCHDOG_MS = 15_000

/** The actions that have a label of their own; any other is shown as the service names it. */
export const EVENT_ACTIONS = ['add_root', 'edit_root', 'delete_root', 'ban_user', 'unban_user'] as const

export interface EventLogState {
  rows: EventLogRow[]
  page: number
  pageSize: number
  total: number
  totalPages: number
}

const whole = (value: unknown): number | null => {
  const n = Number(value)
  return value !== null && value !== undefined && value !== '' && Number.isFinite(n) ? Math.floor(n) : null
}

/** The state an answer for page `asked` leaves: what the answer says, else what was asked or shown. */
export function eventLogPageOf(answer: EventLogPage | null | undefined, asked: number, pageSize: number): EventLogState {
  const rows = Array.isArray(answer?.rows) ? answer.rows : []
  const total = Math.max(0, whole(answer?.total) ?? 0)
  const size = Math.max(1, whole(answer?.pageSize) ?? pageSize)
  return {
    rows,
    total,
    page: Math.max(1, whole(answer?.page) ?? asked),
    pageSize: size,
    totalPages: Math.max(1, Math.ceil(total / size)),
  }
}

const orDash = (value: unknown) => (typeof value === 'string' && value.trim() !== '' ? value : '—')

/** An action's label: its catalogue text when it has one, else the action unchanged, else "—". */
export function actionLabel(action: unknown): string {
  if (typeof action !== 'string' || action.trim() === '') return '—'
  const key = action.toLowerCase()
  return (EVENT_ACTIONS as readonly string[]).includes(key) ? translateOr(`chat.root.log.action.${key}`, action) : action
}

export interface EventLogLine {
  id: number
  actor: string
  action: string
  target: string
  date: string
}

export const eventLogLine = (row: EventLogRow): EventLogLine => ({
  id: row.id,
  actor: orDash(row.actor_username),
  action: actionLabel(row.action_type),
  target: orDash(row.target_username),
  date: formatLogDate('launcher', row.created_at),
})
