import { describe, expect, it } from 'vitest'
import { formatLogDate, formatLogDuration, logCopyText, menuPosition, reportCopyText } from './history'

describe('lengths of stay', () => {
  it.each([
    [3725, '1h 2m', '1h 2m'],
    [125, '2m 5s', '2 mins'],
    [59, '59s', '59 Secs'],
    [60, '1m 0s', '1 min'],
    [7200, '2h 0m', '2h'],
    [0, '—', '0 Secs'],
    [null, '—', '—'],
    ['long', '—', '0 Secs'],
  ])('%j seconds: launcher %s, room window %s', (seconds, launcher, room) => {
    expect(formatLogDuration('launcher', seconds)).toBe(launcher)
    expect(formatLogDuration('room', seconds)).toBe(room)
  })
})

describe('dates of the history', () => {
  const at = new Date(2026, 2, 5, 9, 7, 3).toISOString()
  it.each([
    [at, '05/03/2026 09:07', '05/03/2026 09:07:03'],
    [null, '—', ''],
    ['yesterday', 'yesterday', ''],
  ])('%j: launcher %j, room window %j', (value, launcher, room) => {
    expect(formatLogDate('launcher', value)).toBe(launcher)
    expect(formatLogDate('room', value)).toBe(room)
  })
})

describe('copying a row', () => {
  const row = { id: 1, username: 'Rami', ip_address: '10.1.0.20', location: 'SY', login_date: new Date(2026, 0, 2, 3, 4, 5).toISOString(), logout_date: null, duration_seconds: null }

  it('writes the launcher’s lines', () => {
    expect(logCopyText(row, { kind: 'launcher', location: String })).toBe(
      'Username: Rami\nIP: 10.1.0.20\nLocation: SY\nLogin: 02/01/2026 03:04\nLogout: —\nDuration: —',
    )
  })

  it('writes the room window’s lines with the country’s name', () => {
    expect(logCopyText({ ...row, ip_address: '' }, { kind: 'room', location: () => 'Syria' })).toBe(
      'Username: Rami\nIP Address: —\nLocation: Syria\nLogin Date: 02/01/2026 03:04:05\nLogout Date: —\nDuration: —',
    )
  })

  it('writes a report’s lines, the date empty in the room window when missing', () => {
    expect(reportCopyText({ id: 1, admin_username: 'Hala', action_type: 'kick', target_username: '' }, 'room')).toBe(
      'Administrator: Hala\nAction: kick\nApplied on: —\nDate: ',
    )
  })
})

describe('where a row menu opens', () => {
  const viewport = { width: 1000, height: 700 }
  it.each([
    ['log', 'launcher', { x: 990, y: 690 }, { x: 772, y: 572 }],
    ['log', 'room', { x: 990, y: 690 }, { x: 792, y: 596 }],
    ['report', 'launcher', { x: 990, y: 690 }, { x: 792, y: 632 }],
    ['log', 'launcher', { x: 100, y: 80 }, { x: 100, y: 80 }],
  ] as const)('a %s menu in the %s at %o', (menu, kind, pointer, expected) => {
    expect(menuPosition(menu, kind, pointer, viewport)).toEqual(expected)
  })
})
