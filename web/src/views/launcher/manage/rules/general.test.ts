import { describe, expect, it } from 'vitest'
import { actorName, launcherExpiryDisplay, limitsFromRoom, roomExpiry } from './general'

describe('the general tab', () => {
  it.each([
    ['a room record with its own limits', { memberCount: 80, adminCount: 8, superAdminCount: 4, masterCount: 2 }, [80, 8, 4, 2]],
    ['zero, absent or unreadable counts keep the usual limits', { memberCount: 0, adminCount: 'x', masterCount: null }, [50, 5, 3, 1]],
    ['no record', null, [50, 5, 3, 1]],
  ])('limits: %s', (_name, record, expected) => {
    const l = limitsFromRoom(record as Record<string, unknown> | null)
    expect([l.members, l.admins, l.superAdmins, l.masters]).toEqual(expected)
  })

  it.each([
    ['dn_root', 'dn_root'],
    ['  dn_root  ', 'dn_root'],
    ['   ', 'Server'],
    ['', 'Server'],
    [undefined, 'Server'],
  ])('the launcher acts as %j → %s', (given, expected) => {
    expect(actorName(given)).toBe(expected)
  })

  it.each([
    ['no room', null, '—'],
    ['no expiry', { id: 1 }, 'N/A'],
    ['the text N/A', { id: 1, expiryDate: 'N/A' }, 'N/A'],
    ['a text that is no date', { id: 1, expiryDate: 'next spring' }, 'next spring'],
    ['a calendar date', { id: 1, expiryDate: '2027-06-15' }, '15/06/2027'],
    ['the second field when the first is missing', { id: 1, roomExpiry: '2027-01-02' }, '02/01/2027'],
    ['the third field', { id: 1, expiry_date: '2027-01-03' }, '03/01/2027'],
  ])('launcher expiry: %s', (_name, room, expected) => {
    expect(launcherExpiryDisplay(room)).toBe(expected)
  })

  it.each([
    ['a day and a half ahead counts two days', 1.5 * 86_400_000, { kind: 'days', days: 2 }],
    ['an hour ahead counts one day', 3_600_000, { kind: 'days', days: 1 }],
    ['a moment ago is expired', -60_000, { kind: 'expired' }],
  ])('room window expiry: %s', (_name, offset, expected) => {
    const now = Date.parse('2026-03-01T12:00:00Z')
    expect(roomExpiry(new Date(now + offset).toISOString(), now)).toEqual(expected)
  })

  it('room window expiry without a date is not set', () => {
    expect(roomExpiry(null, 0)).toEqual({ kind: 'none' })
    expect(roomExpiry('soon', 0)).toEqual({ kind: 'none' })
  })
})
