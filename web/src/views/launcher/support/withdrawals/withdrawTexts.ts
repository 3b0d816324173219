// The service opens a support ticket for every withdrawal request and words it in English. The ticket views
// show those two texts in the user's language when they have exactly the service's form; any other text,
// written by a person, is shown as it is.
import { translateOr } from '../../shared/translateOr'
import { withdrawMethodLabel } from './withdrawRules'

const DETAILS = /^\s*Withdraw Points\s+—\s+(\d+)\s+pt\s+→\s+\$([\d.]+)\s+\(([A-Za-z0-9_]+)\)\s*$/

/** "Withdraw Points — 100 pt → $70.00 (western_union)" in the user's language. */
export function formatWithdrawDetails(text: unknown): string {
  const whole = typeof text === 'string' ? text : ''
  const match = DETAILS.exec(whole)
  if (!match) return whole
  const [, points, amount, method] = match
  return translateOr('chat.support.ticketHistory.withdrawDetailsFmt', whole, {
    points,
    amount,
    method: withdrawMethodLabel(method),
  })
}

const LINE_BREAKS = /[\r\n]+/
const CONTENT_LINES = [
  /^\s*Withdrawal Request #\s*(\S+)\s*$/,
  /^\s*Points:\s*(\S+)\s*$/,
  /^\s*Net payout:\s*\$\s*(\S+)\s*$/,
  /^\s*Payment method:\s*(.*?)\s*$/,
  /^\s*Status:\s*(.*?)\.?\s*$/,
] as const

/** The five lines of a withdrawal ticket's content in the user's language. */
export function formatWithdrawContent(text: unknown): string {
  const whole = typeof text === 'string' ? text : ''
  const lines = whole.trim().split(LINE_BREAKS)
  if (lines.length !== CONTENT_LINES.length) return whole
  const values: string[] = []
  for (let i = 0; i < lines.length; i++) {
    const match = CONTENT_LINES[i].exec(lines[i])
    if (!match || match[1] === '') return whole
    values.push(match[1])
  }
  const [id, points, amount, method, status] = values
  const pending = status.toLowerCase() === 'pending review'
  return translateOr('chat.support.ticketHistory.withdrawContentFmt', whole, {
    id,
    points,
    amount,
    method: withdrawMethodLabel(method),
    status: pending ? translateOr('chat.support.ticketHistory.withdrawStatusPending', 'Pending review') : status,
  })
}
